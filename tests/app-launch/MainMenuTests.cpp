/*
 * Checks the main menu as the main window shows it: titles, tags, visibility and what triggering
 * an item brings about. Items are found by their shown text, and a Receivers object catches opened
 * URLs and error messages while they are triggered. The tests share one application per process,
 * launched on first use, so their order matters: the launch test skips itself if the application
 * is already launched, and the quit test has to come last.
 */
#include "Corvane/app/AppActions.h"
#include "Corvane/app/AppDelegate.h"
#include "Corvane/app/CorvaneApp.h"
#include "Corvane/app/MainMenu.h"
#include "Corvane/app/MainWindowController.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/preferences/PreferencesWindowController.h"
#include "Corvane/services/ErrorPresenter.h"
#include "tests/app-launch/LaunchedApplication.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using testing::launchedApplication;

// Stands in for the user's mail program and file viewer, and for the error message box.
class Receivers {
public:
    // Each setter installs a new handler and hands back the one it replaces, which the destructor
    // puts back. The handlers write into this object, so they must not outlive it.
    Receivers()
        : previousOpener_(AppActions::setUrlOpener([this](const QUrl& url) {
              urls.push_back(url);
              return true;
          })),
          previousShower_(setErrorShower([this](const PresentableError& error) { shownErrors.push_back(error.description); }))
    {
    }
    ~Receivers()
    {
        AppActions::setUrlOpener(previousOpener_);
        setErrorShower(previousShower_);
    }
    // A copy would restore the old handlers when it dies, while the original still counts on its
    // own.
    Receivers(const Receivers&) = delete;
    Receivers& operator=(const Receivers&) = delete;

    // Declared before the saved handlers, so both lists exist by the time the constructor installs
    // the handlers that fill them.
    std::vector<QUrl> urls;
    std::vector<std::string> shownErrors;

private:
    AppActions::UrlOpener previousOpener_;
    ErrorShower previousShower_;
};

// Launches the application if no test has done so yet. The lookups below go through here, so they
// work whichever test runs first.
MainWindow* mainWindow()
{
    return launchedApplication().appDelegate().mainWindowController()->window();
}

QAction* topLevelItem(const QString& title)
{
    for (QAction* item : mainWindow()->menuBar()->actions())
        if (item->text() == title) return item;
    return nullptr;
}

// Looks at the direct entries of one menu, not into submenus, and the title must match in full,
// including an ellipsis. Null means that the menu, its drop-down or the entry was not found.
QAction* item(const QString& menuTitle, const QString& title)
{
    QAction* menuItem = topLevelItem(menuTitle);
    if (!menuItem || !menuItem->menu()) return nullptr;
    for (QAction* entry : menuItem->menu()->actions())
        if (entry->text() == title) return entry;
    return nullptr;
}

TEST(MainMenuTest, LaunchHidesTheDebugMenuAndPointsTheUpdateItemAtTheUpdater)
{
    // The launch routine runs once per process and cannot be undone, so the state before it can be
    // seen only here.
    if (testing::isLaunched()) GTEST_SKIP() << "the application has already been launched by an earlier test";
    CorvaneApp& application = *CorvaneApp::sharedApplication();
    EXPECT_EQ(application.checkForUpdatesMenuItem(), nullptr) << "no main menu yet";

    application.loadMainMenu();
    QAction* update = application.checkForUpdatesMenuItem();
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->text(), "Check for Updates…");
    QAction* debug = MainMenu::itemWithTag(*application.mainMenu(), MainMenu::hiddenItemTag);
    ASSERT_NE(debug, nullptr);
    EXPECT_TRUE(debug->isVisible());
    Receivers receivers;
    update->trigger();
    EXPECT_TRUE(receivers.shownErrors.empty()) << "before launch the item has no updater to ask";

    // Loads the main menu a second time before launching. The pointers taken above are used again
    // below, so that second load has to keep the existing items.
    launchedApplication();
    EXPECT_FALSE(debug->isVisible());
    EXPECT_EQ(application.checkForUpdatesMenuItem(), update);
    update->trigger();
    // Exactly one message: the trigger before the launch added none to the same list.
    EXPECT_EQ(receivers.shownErrors, std::vector<std::string>{"Corvane cannot check for updates."});
}

TEST(MainMenuTest, TheMainWindowShowsTheMainMenuAroundItsOwnMenus)
{
    QStringList titles;
    for (const QAction* entry : mainWindow()->menuBar()->actions()) titles << entry->text();
    // actions() lists hidden items too, so "Debug" appears here although the launch has hidden it.
    EXPECT_EQ(titles, QStringList({"Corvane", "Edit", "View", "Debug", "Window", "Help"}));
}

TEST(MainMenuTest, ItemsCarryTheirTagsAndReachTheirReceivers)
{
    CorvaneApp& application = launchedApplication();
    struct Case {
        QString menu;
        QString item; // empty: the top-level item itself
        int tag;
        bool visible;
        std::function<void()> prepare;
        std::function<void(const Receivers&)> reached; // none: not triggered
    };
    // Rows without a `reached` check just the tag and the visibility. Quit is one of them, as it
    // is triggered in QuitEndsTheEventLoop, where an event loop is running.
    const std::vector<Case> cases{
        {"Corvane", "", 0, true, {}, {}},
        {"Corvane", "Preferences…", 0, true, {},
         [&](const Receivers&) {
             ASSERT_NE(application.preferecesWindowController(), nullptr);
             EXPECT_TRUE(application.preferecesWindowController()->window()->isVisible());
         }},
        {"Corvane", "Check for Updates…", MainMenu::checkForUpdatesItemTag, true, {},
         [](const Receivers& receivers) {
             EXPECT_EQ(receivers.shownErrors, std::vector<std::string>{"Corvane cannot check for updates."});
         }},
        {"Corvane", "Quit Corvane", 0, true, {}, {}},
        {"Edit", "", 0, true, {}, {}},
        {"View", "", 0, true, {}, {}},
        {"Debug", "", MainMenu::hiddenItemTag, false, {}, {}},
        {"Window", "Show Main Window", 0, true, [] { mainWindow()->hide(); },
         [](const Receivers&) { EXPECT_TRUE(mainWindow()->isVisible()); }},
        {"Help", "Send feedback", 0, true, {},
         [](const Receivers& receivers) {
             ASSERT_EQ(receivers.urls.size(), 1u);
             EXPECT_EQ(receivers.urls[0].scheme(), "mailto");
             EXPECT_EQ(receivers.urls[0].path(), "support@wrenfold.com");
             // Decoded in full, so the brackets and the space match however the URL has them
             // percent-encoded.
             EXPECT_TRUE(receivers.urls[0].query(QUrl::FullyDecoded).contains("[Corvane] Feedbacks"))
                 << receivers.urls[0].toString().toStdString();
         }},
        {"Help", "Acknowledgments", 0, true, {},
         [](const Receivers& receivers) {
             ASSERT_EQ(receivers.urls.size(), 1u);
             EXPECT_EQ(receivers.urls[0].fileName(), "Acknowledgments.rtf");
         }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE((row.menu + " / " + row.item).toStdString());
        QAction* entry = row.item.isEmpty() ? topLevelItem(row.menu) : item(row.menu, row.item);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(MainMenu::tag(*entry), row.tag);
        EXPECT_EQ(entry->isVisible(), row.visible);
        if (!row.reached) continue;
        if (row.prepare) row.prepare();
        // New for each row, so a row that expects one URL or one message does not see those of the
        // rows before it.
        Receivers receivers;
        // trigger() does nothing on a disabled action; this tells that case apart from an item
        // that reaches no receiver.
        EXPECT_TRUE(entry->isEnabled());
        entry->trigger();
        row.reached(receivers);
    }
}

TEST(MainMenuTest, ShowMainWindowIsEnabledWhenTheWindowMenuOpens)
{
    QAction* entry = item("Window", "Show Main Window");
    ASSERT_NE(entry, nullptr);
    entry->setEnabled(false);
    // Emitted by hand in place of opening the menu, which would need a popup on screen.
    emit topLevelItem("Window")->menu()->aboutToShow();
    EXPECT_TRUE(entry->isEnabled());
}

// Last of this file: it ends the event loop it starts.
TEST(MainMenuTest, QuitEndsTheEventLoop)
{
    QAction* quit = item("Corvane", "Quit Corvane");
    ASSERT_NE(quit, nullptr);
    // A zero timer fires once exec() is running. Triggered before that, Quit would have no loop to
    // end.
    QTimer::singleShot(0, quit, &QAction::trigger);
    // If Quit fails, the loop ends after 10 s with 3 instead of 0, so the test fails rather than
    // hangs.
    QTimer::singleShot(10000, [] { QCoreApplication::exit(3); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

} // namespace
} // namespace corvane

