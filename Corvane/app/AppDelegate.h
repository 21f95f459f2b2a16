#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <memory>

class QAction;

namespace corvane {

class DisplayLossWatch;
class MainWindowController;
class QuitSignals;

// The application's answers to the system: what happens once it has started, how it quits, which
// URLs it opens, and the main window it keeps for the life of the process.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // Runs once when the application has started: the core with the kernels folder, the quit
    // handler, user notifications, the updater, then the main window.
    virtual void applicationDidFinishLaunching();
    // Makes the main window controller on first use, then shows its window.
    virtual void showMainWindow();

    // The menu's quit: the documents' changes not yet on disk are written first; when some cannot
    // be, the user is told and may stay (false, Cancel). So a quit may wait and may be refused:
    // documents are written in the background after their changes, and a write still on its way
    // or failed would otherwise be lost without a word. The core is not finalised.
    bool applicationShouldTerminate();
    // The application keeps running without windows.
    bool applicationShouldTerminateAfterLastWindowClosed() const { return false; }

    // Opens what the first URL asks for: a new text document, or the clipboard's content. URLs
    // that ask for nothing, or that come before there is an editor, are dropped silently.
    void openUrls(const QList<QUrl>& urls);

    // Once the event loop has ended, however the quit came: the documents' changes not yet on
    // disk are written (a failure is logged: a signal's or a script's quit has no one to ask), the
    // main window goes, and every save of a document is waited for.
    void applicationWillTerminate();

    // SIGTERM and SIGINT, in any state: "ForceApplicationQuit" lets open windows close themselves
    // and running work end; the event loop ends once no work holds the quit (QuitHolds), at the
    // latest after quitHoldLimit, or at a second signal. Every quit goes through here. A lost
    // display ends the process with no quit: the documents' changes are written first all the same.
    void installQuitHandler();
    void handleQuitEvent();
    // What work holding the quit may take, within the two seconds a quit may take as a whole.
    static constexpr std::chrono::milliseconds quitHoldLimit{1200};
    // Ends the program once nothing holds the quit; at a second signal, at once.
    void quitNow(bool again);

    // The "Show Main Window" menu action: shows the window again once it exists; never disabled.
    void showMainWindowAction();
    bool validateMenuItem(const QAction* item) const;

    MainWindowController* mainWindowController() const { return mainWindowController_.get(); }

private:
    static void endEventLoop();
    // The documents' changes not yet on disk (a trim under way among them) are written, then no
    // save touches a file any more: the process is about to end. Runs no event loop.
    void writeChangesBeforeTheEnd();

    std::unique_ptr<MainWindowController> mainWindowController_;
    bool quitting_ = false;
    std::unique_ptr<QuitSignals> quitSignals_;
    std::unique_ptr<DisplayLossWatch> displayLoss_;
};

} // namespace corvane
