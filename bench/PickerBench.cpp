// The screen picker on two 1920x1080 monitors of a private X server: from the start of a pick
// to both panels painted, beside one XShm grab of both monitors; one redraw with the largest
// loupe; the picker's CPU time while the pointer moves; and the window list of 50 windows as
// the picker asks for it after each event.

#include "Corvane/recording/ScreenSelectionManager.h"
#include "platform/capture/X11Connection.h"
#include "platform/capture/ScreenPictures.h"
#include "platform/capture/StackedWindowsWatch.h"
#include "platform/capture/X11ShmGrabber.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/X11ClientWindows.h"
#include "tests/support/X11TestInput.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QThread>

#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <thread>

namespace {

using namespace corvane;

testing::VirtualDisplay* benchDisplay = nullptr;

X11Session benchSession()
{
    return X11Session{benchDisplay->name().toStdString(), "x11"};
}

// Counts the paints of the views it watches.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

void finishPick(ScreenSelectionManager& manager)
{
    manager.stopSelection(std::nullopt);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Arg 0: the application's first pick, nothing kept yet; 1: a later pick, given the panels
// and the grab of the picks before it, as the application's picks are.
double pickUntilPainted(const std::shared_ptr<PickerPanels>& kept)
{
    QElapsedTimer clock;
    clock.start();
    ScreenSelectionManager manager(benchSession(), kept);
    manager.startSelection();
    PaintCounter counter;
    for (const auto& panel : manager.windowsScreen()) panel->view().installEventFilter(&counter);
    while (counter.paints < int(manager.windowsScreen().size())) QCoreApplication::processEvents();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    finishPick(manager);
    return seconds;
}

void BM_PickStartToPanelsPainted(benchmark::State& state)
{
    auto kept = std::make_shared<PickerPanels>(benchSession());
    if (state.range(0)) pickUntilPainted(kept); // the first pick, which leaves the panels
    for (auto _ : state) state.SetIterationTime(pickUntilPainted(state.range(0) ? kept : nullptr));
}
BENCHMARK(BM_PickStartToPanelsPainted)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_OneShmGrabOfBothMonitors(benchmark::State& state)
{
    auto connection = x11::connectForCapture(benchSession());
    if (!connection) {
        state.SkipWithError("no X server");
        return;
    }
    x11::ShmGrabber grabber(connection->get());
    const QRect both(0, 0, 3840, 1080);
    if (!grabber.reserve(std::size_t(both.width()) * both.height())) {
        state.SkipWithError("no shared memory");
        return;
    }
    for (auto _ : state)
        if (!grabber.receive(grabber.request(connection->root(), both), both)) state.SkipWithError("grab refused");
}
BENCHMARK(BM_OneShmGrabOfBothMonitors)->Unit(benchmark::kMillisecond);

// The picker's grab, each monitor cut out. Arg 0: a connection and a segment of its own; 1: the
// kept grabber of the picks, the pictures of the last one gone.
void BM_PickerGrabOfBothMonitors(benchmark::State& state)
{
    const std::vector<QRect> monitors{{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}};
    ScreenPictureGrabber kept(benchSession());
    for (auto _ : state) {
        if (state.range(0)) benchmark::DoNotOptimize(kept.grab(monitors));
        else benchmark::DoNotOptimize(grabScreenPictures(monitors, benchSession()));
    }
}
BENCHMARK(BM_PickerGrabOfBothMonitors)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RedrawWithTheLargestLoupe(benchmark::State& state)
{
    testing::X11TestInput input(benchDisplay->name().toStdString());
    input.movePointer(2400, 500);
    ScreenSelectionManager manager(benchSession());
    manager.startSelection();
    manager.flagsChanged(Qt::ControlModifier);
    manager.flagsChanged({});
    input.movePointer(2500, 540);
    for (int step = 0; step < 3; ++step) {
        // Tab three times: the largest size.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(manager.windowsScreen().front().get(), &tab);
    }
    QElapsedTimer settle;
    for (settle.start(); settle.elapsed() < 300;) QCoreApplication::processEvents();
    WindowScreenView& view = manager.windowsScreen().back()->view();
    if (manager.state().magnifier.magnifierSize != Magnifier::MagnifierSize::xl) state.SkipWithError("not the largest loupe");
    for (auto _ : state) view.repaint();
    finishPick(manager);
}
BENCHMARK(BM_RedrawWithTheLargestLoupe)->Unit(benchmark::kMillisecond);

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The picker's own CPU time per second while the pointer moves over both monitors at 120 Hz for
// 10 s, to and fro across the monitor line; the thread moving it is not counted. Arg 0: picking
// windows and screens; 1: precise mode, with crosshair, label and loupe.
void BM_PickerCpuOverMotion(benchmark::State& state)
{
    auto kept = std::make_shared<PickerPanels>(benchSession());
    for (auto _ : state) {
        testing::X11TestInput start(benchDisplay->name().toStdString());
        start.movePointer(200, 300);
        ScreenSelectionManager manager(benchSession(), kept);
        manager.startSelection();
        if (state.range(0)) manager.flagsChanged(Qt::ControlModifier);
        manager.flagsChanged({});
        QElapsedTimer settle;
        for (settle.start(); settle.elapsed() < 300;) QCoreApplication::processEvents();
        PaintCounter counter;
        for (const auto& panel : manager.windowsScreen()) panel->view().installEventFilter(&counter);

        QEventLoop loop;
        double driverCpu = 0;
        const double cpuBefore = processCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        std::thread driver([&] {
            const double driverBefore = threadCpuSeconds();
            testing::X11TestInput input(benchDisplay->name().toStdString());
            const auto begin = std::chrono::steady_clock::now();
            for (int step = 0; step < 1200; ++step) {
                // Two seconds a sweep across both monitors, the height swept four times as fast.
                const double phase = double(step % 240) / 240;
                const double sweep = phase < 0.5 ? 2 * phase : 2 - 2 * phase;
                const double rise = std::abs(std::fmod(4 * double(step) / 240, 2.0) - 1);
                input.movePointer(100 + int(sweep * 3640), 100 + int(rise * 880));
                std::this_thread::sleep_until(begin + std::chrono::microseconds(8333 * (step + 1)));
            }
            driverCpu = threadCpuSeconds() - driverBefore;
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        driver.join();
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        state.counters["cpu_per_wall_s"] = (processCpuSeconds() - cpuBefore - driverCpu) / seconds;
        state.counters["paints_per_s"] = counter.paints / seconds;
        finishPick(manager);
    }
}
BENCHMARK(BM_PickerCpuOverMotion)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void BM_WindowListOfFiftyWindows(benchmark::State& state)
{
    testing::X11ClientWindows clients(benchDisplay->name().toStdString());
    std::vector<xcb_window_t> windows;
    for (int index = 0; index < 50; ++index)
        windows.push_back(clients.make({.x = 40 * (index % 10), .y = 60 * (index / 10), .width = 300, .height = 200,
                                        .netName = "window " + std::to_string(index), .withWmState = true}));
    const PanelPlace place{ScreenSpace(1080), QRect(0, 0, 1920, 1080)};
    WindowSelections items;
    if (state.range(0) == 0) {
        // Asked anew at each event.
        auto connection = x11::connectForCapture(benchSession());
        if (!connection) {
            state.SkipWithError("no X server");
            return;
        }
        for (auto _ : state) refreshWindowItems(items, stackedWindows(connection->get(), connection->root()), place, {});
    } else {
        // Asked again only after the server reported a change, as the picker does.
        StackedWindowsWatch watch(benchSession());
        for (auto _ : state) refreshWindowItems(items, watch.windows(), place, {});
    }
    state.counters["offered"] = double(items.size());
    for (const xcb_window_t window : windows) clients.destroy(window);
}
BENCHMARK(BM_WindowListOfFiftyWindows)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    testing::VirtualDisplay display("3840x1080x24");
    if (!display.ready()) return 1;
    benchDisplay = &display;
    display.splitIntoTwoMonitors(1920, 1080);
    testing::X11TestInput input(display.name().toStdString());
    input.showWindow(0, 0, 1920, 1080, 0x3a6ea5);
    input.showWindow(1920, 0, 1920, 1080, 0x2e8b57);
    qputenv("DISPLAY", display.name().toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
