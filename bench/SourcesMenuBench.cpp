// Opening the snapshot sources menu as the toolbar opens it: on a private Xvfb under a window
// manager, with 50 windows of 10 programs to list, and an Android debug bridge that never answers.
// The menu must open in well under 50 ms: the device lists come later, from worker threads.

#include "Corvane/presets/SnapshotToolbarMenuProvider.h"
#include "Corvane/services/ActionTarget.h"
#include "Corvane/services/Preference.h"
#include "tests/support/X11ClientWindows.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <memory>

namespace {

using namespace corvane;

// The product, 50, is the window count setUpDesktop waits for; this factor alone is the number of
// entries the benchmark expects in the Windows submenu.
constexpr int applications = 10;
constexpr int windowsPerApplication = 5;

// Takes no command: only the opening is measured.
class IdleEditor : public QObject, public ActionTarget {
public:
    bool sendAction(const QString&, QObject*) override { return true; }
};

// A debug bridge that never answers: each run notes its process id and sleeps, unless told to
// stop by a file beside it.
class SilentDebugBridge {
public:
    // Lays out a fake SDK folder whose adb is a shell script, then points the preference at it, so
    // this must run before the provider is made.
    SilentDebugBridge()
    {
        const QString tools = folder_.filePath("Android SDK/platform-tools");
        QDir().mkpath(tools);
        QFile adb(tools + "/adb");
        adb.open(QIODevice::WriteOnly);
        // Because exec keeps the shell's process id, the id noted by echo is later that of the
        // sleep itself, and killing it leaves no child behind.
        adb.write(QStringLiteral("#!/bin/sh\n[ -e '%1' ] && exit 1\necho $$ >> '%2'\nexec sleep 600\n")
                      .arg(stopFile(), pidFile())
                      .toUtf8());
        // Closing flushes the script and releases the write handle; Linux refuses to execute a
        // file still open for writing.
        adb.close();
        adb.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Preferences::androidSDKLocation().setValue(folder_.filePath("Android SDK"));
    }
    ~SilentDebugBridge()
    {
        Preferences::androidSDKLocation().setValue(QString());
        // Opening for writing creates the empty file, and its existence is all the script tests.
        // It comes before the ids are read, so that later runs exit at once instead of sleeping.
        QFile(stopFile()).open(QIODevice::WriteOnly);
        QFile pids(pidFile());
        if (!pids.open(QIODevice::ReadOnly)) return;
        // The text after the last newline is empty and converts to 0, which must be skipped: kill
        // with 0 would signal this process's whole group.
        for (const QByteArray& line : pids.readAll().split('\n'))
            if (const int pid = line.trimmed().toInt(); pid > 0) ::kill(pid, SIGTERM);
    }

private:
    QString stopFile() const { return folder_.filePath("stop"); }
    QString pidFile() const { return folder_.filePath("pids"); }
    QTemporaryDir folder_;
};

std::unique_ptr<testing::VirtualDisplay> display;
std::unique_ptr<testing::TestWindowManager> windowManager;
std::unique_ptr<testing::X11ClientWindows> programs;

void BM_OpenSourcesMenu(benchmark::State& state)
{
    // Declared before the provider, so it is destroyed after it and the preference stays set for
    // the provider's whole life.
    SilentDebugBridge bridge;
    IdleEditor editor;
    const auto provider =
        ToolbarMenuProvider::make<SnapshotToolbarMenuProvider>(&editor, SnapshotSources::standard(nullptr));
    QMenu& menu = *provider->toolbarMenu();
    int listedApplications = 0;
    for (auto _ : state) {
        // popup returns without waiting for the menu to close, unlike exec, so the timed part ends
        // once the menu is open.
        menu.popup(QPoint(40, 40));
        state.PauseTiming();
        for (const QAction* item : menu.actions())
            if (item->text() == QLatin1String("Windows") && item->menu())
                listedApplications = int(item->menu()->actions().size());
        menu.close();
        // Handles the events left by opening and closing while the clock is stopped, so the next
        // opening does not pay for them.
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["applications"] = listedApplications;
    // Windows are grouped by program, so 50 windows should give 10 entries; any other count turns
    // the row into an error instead of a misleading time.
    if (listedApplications != applications) state.SkipWithError("the windows were not all listed");
}
BENCHMARK(BM_OpenSourcesMenu)->Unit(benchmark::kMillisecond)->UseRealTime();

// The display with its window manager and the programs' windows, up before the application.
bool setUpDesktop()
{
    display = std::make_unique<testing::VirtualDisplay>("1280x800x24");
    if (!display->ready()) return false;
    windowManager = std::make_unique<testing::TestWindowManager>(*display);
    if (!windowManager->ready()) return false;
    programs = std::make_unique<testing::X11ClientWindows>(display->name().toStdString());
    for (int application = 0; application < applications; ++application)
        for (int window = 0; window < windowsPerApplication; ++window) {
            // Titles repeat across programs, "Document 1" to "Document 5", so only the class,
            // "Program0" to "Program9", tells the owners apart.
            const std::string name = "Document " + std::to_string(window + 1);
            const std::string owner = "Program" + std::to_string(application);
            // Program 3's third window (window = 2) lands at x = 70, y = 50 with colour 0x405060.
            programs->make({.x = 20 * application + 5 * window, .y = 30 + 10 * window, .width = 300, .height = 200,
                            .colour = 0x203040u + 0x101010u * std::uint32_t(window), .netName = name, .wmClass = owner});
        }
    // Windows appear asynchronously, so the list is polled every 50 ms for up to 20 seconds until
    // it holds exactly 50. The display is named explicitly because DISPLAY is not set yet.
    for (QDeadlineTimer deadline(20000); !deadline.hasExpired(); QThread::msleep(50))
        if (WindowInfo::onScreenWindows({.displayName = display->name().toStdString(), .sessionType = "x11"}).size() ==
            std::size_t(applications * windowsPerApplication))
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Temporary config and data homes keep the preference written by the bridge out of the user's
    // own settings.
    QTemporaryDir homes;
    setenv("XDG_CONFIG_HOME", qPrintable(homes.filePath("config")), 1);
    setenv("XDG_DATA_HOME", qPrintable(homes.filePath("data")), 1);
    if (!setUpDesktop()) {
        std::fprintf(stderr, "The private desktop did not come up (Xvfb, openbox, 50 windows).\n");
        return 1;
    }
    // Qt reads these when the application is constructed, so they must be set before it.
    setenv("DISPLAY", qPrintable(display->name()), 1);
    setenv("XDG_SESSION_TYPE", "x11", 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int status = 0;
    {
        QApplication application(argc, argv);
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    // The block above has already destroyed the application, so its X connection is gone before
    // the server. The rest goes in reverse order of creation, clients before the display they use.
    programs.reset();
    windowManager.reset();
    display.reset();
    return status;
}
