#include "Corvane/app/AppDelegate.h"

#include "Corvane/app/AppUrlRequest.h"
#include "Corvane/app/CorvaneApp.h"
#include "Corvane/app/DisplayLossWatch.h"
#include "Corvane/app/MainMenu.h"
#include "Corvane/app/MainWindowController.h"
#include "Corvane/app/QuitSaving.h"
#include "Corvane/app/QuitSignals.h"
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/main-view/TemporaryImages.h"
#include "Corvane/scripting/ScriptImageFiles.h"
#include "Corvane/services/AppFolders.h"
#include "Corvane/services/ClipboardReader.h"
#include "Corvane/services/NotificationNames.h"
#include "Corvane/services/QuitHolds.h"
#include "Corvane/services/UserNotification.h"
#include "Corvane/settings/SettingsObject.h"
#include "CorvaneCore/imaging/CoreStartup.h"
#include "CorvaneCore/imaging/FatalError.h"
#include "commons/logging/AppLogger.h"
#include "commons/notifications/NotificationCenter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMimeData>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <utility>
#include <variant>

namespace corvane {

namespace {

// The running application's main menu; none before it is loaded or under another application class.
QMenu* applicationMainMenu()
{
    const auto* application = qobject_cast<CorvaneApp*>(QCoreApplication::instance());
    return application ? application->mainMenu() : nullptr;
}

} // namespace

AppDelegate::AppDelegate(QObject* parent) : QObject(parent) {}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching()
{
    if (QMenu* mainMenu = applicationMainMenu())
        if (QAction* item = MainMenu::itemWithTag(*mainMenu, MainMenu::hiddenItemTag)) item->setVisible(false);
    initializeCore(AppFolders::kernelsDirectoryUrl());
    installQuitHandler();
    // Pictures left by copies and drags of runs that have ended; a running instance keeps its own.
    removeTemporaryImages(standardTemporaryImagesFolder());
    ScriptImageFiles::removeAtLaunch();
    // Desktop notifications need no authorisation; made now, the centre hears actions from the start.
    UserNotification::shared();
    CorvaneApp::sharedApplication()->setupUpdater();
    showMainWindow();
    // Takes an earlier run left behind, once the window they become documents in is up.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!mainWindowController_) return;
            if (MainViewController* editor = mainWindowController_->mainViewController()) editor->takeUpLeftoverTakes();
        },
        Qt::QueuedConnection);
}

void AppDelegate::showMainWindow()
{
    if (!mainWindowController_) {
        mainWindowController_ = std::make_unique<MainWindowController>();
        if (!mainWindowController_->window()) fatalError("The main window controller has no window.");
        if (const QMenu* mainMenu = applicationMainMenu())
            MainMenu::install(*mainMenu, *mainWindowController_->window()->menuBar());
    }
    mainWindowController_->showWindow();
}

void AppDelegate::openUrls(const QList<QUrl>& urls)
{
    const auto request = appUrlRequest(urls);
    if (!request || !mainWindowController_) return;
    MainViewController* editor = mainWindowController_->mainViewController();
    if (!editor) return;
    if (const auto* text = std::get_if<TextRequest>(&*request)) {
        editor->newDocumentWithContent(text->text);
    } else if (std::holds_alternative<ClipboardRequest>(*request)) {
        ClipboardReader::read(*editor, ClipboardReader::Kinds::filesTextOrPicture,
                              [editor](const QMimeData& data) { (void)editor->loadContent(data); });
    }
}

void AppDelegate::installQuitHandler()
{
    quitSignals_ = std::make_unique<QuitSignals>([this] { handleQuitEvent(); });
    displayLoss_.reset(); // one watch at a time
    displayLoss_ = std::make_unique<DisplayLossWatch>([this] {
        wren::AppLogger::error("The display is gone: the changes not yet on disk are written before the program ends.");
        writeChangesBeforeTheEnd();
    });
}

void AppDelegate::handleQuitEvent()
{
    const bool again = std::exchange(quitting_, true);
    // A take under way ends as its stop does and becomes a document before the program goes.
    MainViewController* editor = mainWindowController_ ? mainWindowController_->mainViewController() : nullptr;
    if (!again && editor && editor->endTakeBeforeQuit([this] { quitNow(false); })) return;
    quitNow(again);
}

void AppDelegate::quitNow(bool again)
{
    wren::NotificationCenter::defaultCenter().post(NotificationName::forceApplicationQuit);
    // A second signal while work still holds the quit ends the program now.
    if (again) return endEventLoop();
    QuitHolds::shared().whenReleased(quitHoldLimit, [] { endEventLoop(); });
}

// Every window is asked to close, as a quit from the menu asks, but none can refuse: a sheet whose
// closing cancels its work (an export's) cancels it, and the program ends all the same. Ending the
// loop ends the nested ones of modal boxes too, and no new one starts.
void AppDelegate::endEventLoop()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) window->close();
    QCoreApplication::exit(0);
}

bool AppDelegate::applicationShouldTerminate()
{
    MainViewController* editor = mainWindowController_ ? mainWindowController_->mainViewController() : nullptr;
    return !editor || saveBeforeQuitOrAsk(*editor);
}

// The documents' changes not on disk (a trim under way among them) are written and waited for
// once, at most endSaveLimit; then no save touches a file any more, so that the program ends
// without half a write left behind. A save still encoding then is dropped with the process
// (CorvaneApp::leaveBackgroundRenders).
void AppDelegate::applicationWillTerminate()
{
    writeChangesBeforeTheEnd();
    SettingsObject::leaveBaselinesToProcessEnd();
    mainWindowController_.reset();
    ScriptImageFiles::removeAtExit();
}

void AppDelegate::writeChangesBeforeTheEnd()
{
    if (MainViewController* editor = mainWindowController_ ? mainWindowController_->mainViewController() : nullptr) {
        editor->endTrimBeforeQuit();
        editor->saveBeforeQuit(MainViewController::endSaveLimit, CorvaneDocument::AfterTheWait::stopWriting);
    } else {
        CorvaneDocument::stopWriting();
    }
}

void AppDelegate::showMainWindowAction()
{
    if (mainWindowController_) mainWindowController_->showWindow();
}

bool AppDelegate::validateMenuItem(const QAction*) const
{
    return true;
}

} // namespace corvane
