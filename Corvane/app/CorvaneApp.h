#pragma once

#include "Corvane/app/StandardSoftwareUpdater.h"

#include <QApplication>
#include <QPalette>

#include <memory>

class QAction;
class QMenu;

namespace corvane {

class AppDelegate;
class ScriptingBackend;
class PreferencesWindowController;

// The application object: it makes the delegate, keeps the log to errors, dresses every window
// in the dark Fusion look whatever the desktop prefers, and opens the scripting store before the
// first script command can arrive. run() is the program: one instance per session, then the
// event loop.
class CorvaneApp : public QApplication, public SoftwareUpdaterDelegate {
    Q_OBJECT
    Q_PROPERTY(corvane::SoftwareUpdater* updaterController READ updaterController WRITE setUpdaterController NOTIFY
                   updaterControllerChanged)

public:
    // Where feedback mail goes.
    static constexpr const char* supportMailAddress = "support@wrenfold.com";

    CorvaneApp(int& argc, char** argv);
    ~CorvaneApp() override;

    // The running application; a QApplication of another class is a fatal error.
    static CorvaneApp* sharedApplication();

    // Hands the start's URLs to the instance already running and returns 0, or launches and
    // runs the event loop.
    int run();

    AppDelegate& appDelegate() const { return *appDelegate_; }

    // Builds the main menu; run() does it before launching. None before.
    void loadMainMenu();
    QMenu* mainMenu() const { return mainMenu_.get(); }
    // The "Check for Updates…" item: tag 1001 in the submenu of the main menu's first item; none
    // without a main menu, a first item or its submenu.
    QAction* checkForUpdatesMenuItem() const;

    SoftwareUpdater* updaterController() const { return updaterController_; }
    void setUpdaterController(SoftwareUpdater* updater);
    // Starts the updater with the feed address the program was built with; an empty address
    // stops the program. Called once at launch. The "Check for Updates…" item then runs the
    // updater's check, whose failure the user is shown.
    void setupUpdater();

    // Menu actions.
    void sendfeedbacks();
    void showAcknowledgments();
    // Builds the preferences window on first use, then brings it to the front.
    void showPreferencesWindow();
    PreferencesWindowController* preferecesWindowController() const { return preferecesWindowController_.get(); }

    QSet<QString> allowedChannels() const override { return {}; }
    bool supportsGentleScheduledUpdateReminders() const override { return true; }

    // The application's colours: dark window and base, light text, a blue highlight.
    static QPalette darkPalette();

    // Events bound for the main window's widgets pass through the window's events hook.
    bool notify(QObject* receiver, QEvent* event) override;

signals:
    void updaterControllerChanged();

private:
    // The scripting object model over this application's store, services, main window and quit.
    std::unique_ptr<ScriptingBackend> makeScriptingBackend();
    // Ends the program at once when work on our pools outlives a short wait.
    static void leaveBackgroundRenders(int status);
    // Waits a little for the players that went to stop drawing, and ends at once past that.
    static void leavePlayers(int status);

    std::unique_ptr<AppDelegate> appDelegate_;
    std::unique_ptr<QMenu> mainMenu_;
    SoftwareUpdater* updaterController_ = nullptr;
    std::unique_ptr<PreferencesWindowController> preferecesWindowController_;
};

} // namespace corvane
