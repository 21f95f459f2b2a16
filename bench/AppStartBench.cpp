// Start to first window: the time from spawning a program to its first top-level window being
// mapped and painted on a private X server, for the application and for a bare Qt Widgets program
// in the same run. The application should take at most 1.5 times as long as the bare program.
// Then how long the application's window goes unanswered in the 3 s after it is first mapped,
// pinged every 10 ms as a window manager would (target: under 100 ms).
#include "tests/support/PrivateDesktopEnvironment.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowResponsiveness.h"
#include "tests/support/X11Windows.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace {

using corvane::testing::PrivateSessionBus;
using corvane::testing::VirtualDisplay;
using corvane::testing::X11Windows;

// Whether something was drawn on the screen: the bare server's screen is of one colour, and a
// window mapped but not yet painted adds at most its background's.
bool painted(const QImage& screen)
{
    QSet<QRgb> colours;
    for (int y = 0; y < screen.height(); y += 4)
        for (int x = 0; x < screen.width(); x += 4)
            if (colours.insert(screen.pixel(x, y)); colours.size() > 2) return true;
    return false;
}

struct Desktop {
    VirtualDisplay display{"1280x800x24"};
    PrivateSessionBus bus;
    QTemporaryDir home;
    X11Windows windows{display.name().toStdString()};

    bool ready() const { return display.ready() && bus.ready() && home.isValid() && windows.ready(); }

    QProcessEnvironment environment() const
    {
        return corvane::testing::privateDesktopEnvironment(display, bus.address(), home);
    }

    // The longest wait for an answer to a ping in the first `watched` after the window maps;
    // none when no window came.
    std::optional<std::chrono::milliseconds> unansweredAfterMap(const QString& program,
                                                                std::chrono::milliseconds watched)
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(program, {});
        std::optional<std::chrono::milliseconds> longest;
        if (process.waitForStarted(10000)) {
            const auto pid = std::uint32_t(process.processId());
            QElapsedTimer clock;
            clock.start();
            std::optional<corvane::testing::TopLevelWindow> window;
            while (!(window = windows.mappedWindowOf(pid)) && clock.elapsed() < 20000 &&
                   process.state() == QProcess::Running)
                QThread::usleep(500);
            if (window) {
                // The program may replace its first window: the one mapped at each moment is pinged.
                const auto mapped = [this, pid, first = window->id]() -> xcb_window_t {
                    const auto now = windows.mappedWindowOf(pid);
                    return now ? now->id : first;
                };
                corvane::testing::WindowResponsiveness watch(display.name().toStdString(), mapped,
                                                            std::chrono::milliseconds(10));
                QThread::msleep(std::uint32_t(watched.count()));
                watch.stop();
                if (watch.ready() && watch.answers() > 0) longest = watch.longestWait();
            }
        }
        process.terminate();
        if (!process.waitForFinished(10000)) process.kill();
        process.waitForFinished(2000);
        return longest;
    }

    // Seconds from spawn to the first mapped and painted window of the program; none when it never came.
    std::optional<double> startToWindow(const QString& program)
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer clock;
        clock.start();
        process.start(program, {});
        std::optional<double> seconds;
        if (process.waitForStarted(10000)) {
            const auto pid = std::uint32_t(process.processId());
            while (clock.elapsed() < 20000 && process.state() == QProcess::Running) {
                if (windows.mappedWindowOf(pid) && painted(windows.screenshot())) {
                    seconds = double(clock.nsecsElapsed()) / 1e9;
                    break;
                }
                QThread::usleep(500);
            }
        }
        process.terminate();
        if (!process.waitForFinished(10000)) process.kill();
        process.waitForFinished(2000);
        return seconds;
    }
};

void BM_StartToFirstWindow(benchmark::State& state)
{
    Desktop desktop;
    if (!desktop.ready()) {
        state.SkipWithError("Xvfb or dbus-daemon did not start");
        return;
    }
    // Both once before measuring, so that neither pays for a cold file cache.
    desktop.startToWindow(CORVANE_BARE_WIDGETS_PROGRAM);
    desktop.startToWindow(CORVANE_APP_PROGRAM);

    double bareTotal = 0;
    double appTotal = 0;
    for (auto _ : state) {
        const auto bare = desktop.startToWindow(CORVANE_BARE_WIDGETS_PROGRAM);
        const auto app = desktop.startToWindow(CORVANE_APP_PROGRAM);
        if (!bare || !app) {
            state.SkipWithError("a program showed no window");
            return;
        }
        bareTotal += *bare;
        appTotal += *app;
        state.SetIterationTime(*app);
    }
    const auto runs = double(state.iterations());
    state.counters["bare_ms"] = bareTotal / runs * 1000;
    state.counters["corvane_ms"] = appTotal / runs * 1000;
    state.counters["ratio"] = appTotal / bareTotal;
}
BENCHMARK(BM_StartToFirstWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_UnansweredAfterMap(benchmark::State& state)
{
    Desktop desktop;
    if (!desktop.ready()) {
        state.SkipWithError("Xvfb or dbus-daemon did not start");
        return;
    }
    desktop.startToWindow(CORVANE_APP_PROGRAM); // no cold file cache
    std::chrono::milliseconds longest{0}, total{0};
    for (auto _ : state) {
        const auto waited = desktop.unansweredAfterMap(CORVANE_APP_PROGRAM, std::chrono::milliseconds(3000));
        if (!waited) {
            state.SkipWithError("the window never answered");
            return;
        }
        longest = std::max(longest, *waited);
        total += *waited;
        state.SetIterationTime(double(waited->count()) / 1000);
    }
    state.counters["longest_ms"] = double(longest.count());
    state.counters["mean_ms"] = double(total.count()) / double(state.iterations());
}
BENCHMARK(BM_UnansweredAfterMap)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
