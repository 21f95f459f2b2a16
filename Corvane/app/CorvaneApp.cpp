#include "Corvane/app/CorvaneApp.h"

#include "Corvane/app/AccessibleApplication.h"
#include "Corvane/app/AppActions.h"
#include "Corvane/app/AppDelegate.h"
#include "Corvane/app/MainMenu.h"
#include "Corvane/app/MainWindow.h"
#include "Corvane/app/MainWindowScripting.h"
#include "Corvane/app/SharingNoneWindows.h"
#include "Corvane/app/SingleInstance.h"
#include "Corvane/app/UrlSchemeRegistration.h"
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/preferences/PreferencesWindowController.h"
#include "Corvane/preferences/StandardPreferencePanes.h"
#include "Corvane/scripting/CRVDocument.h"
#include "Corvane/scripting/ModelScriptingBackend.h"
#include "Corvane/scripting/ScriptManager.h"
#include "Corvane/scripting/ScriptingBusService.h"
#include "Corvane/scripting/ScriptingQuit.h"
#include "Corvane/services/ErrorPresenter.h"
#include "Corvane/services/OwnWindowsOffScreen.h"
#include "CorvaneCore/imaging/FatalError.h"
#include "CorvaneCore/movies/MovieModule.h"
#include "commons/logging/AppLogger.h"
#include "platform/graphics/ImageDecoding.h"
#include "platform/system/DefaultsStore.h"
#include "platform/system/WorkPools.h"

#include <QMenu>
#include <QStyleFactory>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace corvane {
namespace {

// The URLs among the arguments, as a desktop entry's %u passes them.
QList<QUrl> launchUrls(const QStringList& arguments)
{
    QList<QUrl> urls;
    for (const QString& argument : arguments) {
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty()) urls.append(url);
    }
    return urls;
}

} // namespace

CorvaneApp::CorvaneApp(int& argc, char** argv) : QApplication(argc, argv), appDelegate_(std::make_unique<AppDelegate>())
{
    wren::AppLogger::setLevel(wren::LogLevel::error);
    admitOneRasterInImageReaders();
    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    setPalette(darkPalette());
    setQuitOnLastWindowClosed(appDelegate_->applicationShouldTerminateAfterLastWindowClosed());
    AccessibleApplication::install();
    SharingNoneWindows::install(*this);
    OwnWindowsOffScreen::install(*this);
    ScriptManager::shared();
}

CorvaneApp::~CorvaneApp() = default;

CorvaneApp* CorvaneApp::sharedApplication()
{
    auto* application = qobject_cast<CorvaneApp*>(QCoreApplication::instance());
    if (!application) fatalError("The shared application is not a CorvaneApp.");
    return application;
}

int CorvaneApp::run()
{
    const QList<QUrl> urls = launchUrls(arguments().mid(1));
    // A second start without URLs shows the main window again: the menus live in that window, so
    // once it is closed, starting Corvane again is the one way back to it.
    SingleInstance instance(QDBusConnection::sessionBus(),
                            {.activate = [this] { appDelegate_->showMainWindow(); },
                             .open = [this](const QList<QUrl>& opened) { appDelegate_->openUrls(opened); }});
    const SingleInstance::Role role = instance.claim();
    if (role == SingleInstance::Role::second) return instance.handOver(urls) ? 0 : 1;
    const auto backend = makeScriptingBackend();
    ScriptingBusService scripting(*backend, QDBusConnection::sessionBus());
    if (role == SingleInstance::Role::first)
        if (const auto published = scripting.publish(instance); !published)
            wren::AppLogger::error(published.error(), "run()", __LINE__);

    if (const auto registered = registerUrlScheme(applicationFilePath(), UrlSchemeFolders::standard()); !registered)
        wren::AppLogger::error(registered.error(), "run()", __LINE__);
    loadMainMenu();
    appDelegate_->applicationDidFinishLaunching();
    appDelegate_->openUrls(urls);
    const int status = exec();
    // Calls from now on are answered that the program quits; saves asked before are written by
    // the end's own wait, and then answered from what the disk holds.
    beginScriptingQuit();
    appDelegate_->applicationWillTerminate();
    CRVDocument::answerSavesAtQuit();
    leaveBackgroundRenders(status);
    leavePlayers(status);
    return status;
}

// Made at start: it only holds the services, each reached when a command first needs it.
std::unique_ptr<ScriptingBackend> CorvaneApp::makeScriptingBackend()
{
    ScriptingServices services = ScriptingServices::standard();
    services.mainWindow = [this, adapter = std::shared_ptr<MainWindowScripting>()]() mutable -> ScriptedMainWindow* {
        MainWindowController* controller = appDelegate_->mainWindowController();
        if (!controller) return nullptr;
        if (!adapter) adapter = std::make_shared<MainWindowScripting>(*controller);
        return adapter.get();
    };
    return std::make_unique<ModelScriptingBackend>(ScriptManager::shared(), std::move(services),
                                                   [this] { appDelegate_->handleQuitEvent(); });
}

// The application object would wait for nothing of ours on its way out, and work still running on
// our pools (previews and thumbnails still rendering, of which one of a large text or a long movie
// takes seconds, script work and exports) would end while the libraries it uses are torn down, or
// hold up a quit asked by SIGTERM. Nothing they make is kept once the windows are gone and the
// documents written: renders are not waited for at all, and long work, which may be writing a
// file, only for a short while. Without them the program ends at once.
void CorvaneApp::leaveBackgroundRenders(int status)
{
    constexpr std::chrono::milliseconds longWorkWait(500);
    if (leaveWorkPools(longWorkWait) && CorvaneDocument::waitForSaves(longWorkWait)) return;
    wren::AppLogger::error("Quitting while background work still runs: it is dropped.");
    std::fflush(nullptr);
    std::_Exit(status);
}

// A player that went with its window ends its last frame on a thread of its own. The program
// waits for it here, while the libraries that frame uses are all there: left to the end of the
// process, it would end while they are torn down. One that does not end in time is left with
// the rest of the process.
void CorvaneApp::leavePlayers(int status)
{
    constexpr std::chrono::milliseconds playersWait(500);
    const MovieModule* module = movieModuleIfOpened();
    if (!module || module->waitForEndedPlayers(playersWait)) return;
    wren::AppLogger::error("Quitting while a movie frame is still drawn: it is dropped.");
    std::fflush(nullptr);
    std::_Exit(status);
}

void CorvaneApp::loadMainMenu()
{
    if (!mainMenu_) mainMenu_ = MainMenu::make(*this);
}

QAction* CorvaneApp::checkForUpdatesMenuItem() const
{
    if (!mainMenu_ || mainMenu_->actions().isEmpty()) return nullptr;
    const QMenu* first = mainMenu_->actions().first()->menu();
    return first ? MainMenu::itemWithTag(*first, MainMenu::checkForUpdatesItemTag) : nullptr;
}

void CorvaneApp::setUpdaterController(SoftwareUpdater* updater)
{
    if (updaterController_ == updater) return;
    updaterController_ = updater;
    emit updaterControllerChanged();
}

void CorvaneApp::setupUpdater()
{
    const auto address = requireUpdateFeedAddress(compiledUpdateFeedAddress());
    setUpdaterController(new StandardSoftwareUpdater(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())),
                                                     DefaultsStore::standard(), this, this));
    if (QAction* item = checkForUpdatesMenuItem()) {
        SoftwareUpdater* updater = updaterController_;
        QObject::disconnect(item, &QAction::triggered, nullptr, nullptr);
        connect(item, &QAction::triggered, updater, [updater] {
            if (const auto checked = updater->checkForUpdates(); !checked) presentError(checked.error());
        });
    }
}

void CorvaneApp::sendfeedbacks()
{
    AppActions::sendMail(supportMailAddress, QStringLiteral("[Corvane] Feedbacks"));
}

void CorvaneApp::showAcknowledgments()
{
    AppActions::showAcknowledgments();
}

void CorvaneApp::showPreferencesWindow()
{
    if (!preferecesWindowController_)
        preferecesWindowController_ = std::make_unique<PreferencesWindowController>(standardPreferencePanes());
    QWidget* window = preferecesWindowController_->window();
    window->show();
    window->raise();
    window->activateWindow();
}

bool CorvaneApp::notify(QObject* receiver, QEvent* event)
{
    if (MainWindow* window = MainWindow::owning(receiver))
        return window->sendEvent(receiver, event, [&] { return QApplication::notify(receiver, event); });
    return QApplication::notify(receiver, event);
}

QPalette CorvaneApp::darkPalette()
{
    const QColor window(0x32, 0x32, 0x32);
    const QColor base(0x1e, 0x1e, 0x1e);
    const QColor text(0xe6, 0xe6, 0xe6);
    const QColor disabledText(0x80, 0x80, 0x80);
    const QColor highlight(0x2a, 0x82, 0xda);

    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Light, window.lighter(150));
    palette.setColor(QPalette::Midlight, window.lighter(125));
    palette.setColor(QPalette::Mid, window.darker(125));
    palette.setColor(QPalette::Dark, window.darker(150));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Link, highlight.lighter(130));
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

} // namespace corvane
