// Screen capture at 1920x1080 and 60 frames a second for ten seconds, written with the recorder's
// own writer settings, beside `ffmpeg -f x11grab` encoding the same screen with the same encoder
// settings. Reports, for each, the frames kept and dropped and the CPU time the process used.
// The screen is a private Xvfb on which a separate process moves coloured windows every frame,
// so that the encoder has real work.

#include "platform/capture/X11Displays.h"
#include "platform/capture/X11ScreenInput.h"
#include "commons/logging/AppLogger.h"
#include "platform/media/AssetWriter.h"
#include "platform/media/MediaLibraries.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/X11TestInput.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace {

using namespace corvane;
using namespace std::chrono_literals;

constexpr int seconds = 10;
constexpr int rate = 60;

double cpuSeconds(const rusage& usage)
{
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// RUSAGE_SELF covers all threads of this process but not its children, so the animation stays out
// of the figure.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return cpuSeconds(usage);
}

// A child process that moves four coloured windows every 1/60 s until it is killed.
pid_t startAnimation(const std::string& display)
{
    // The parent returns at once with the child's id. The child never returns: it animates until
    // killed, or leaves through _exit, which skips the exit handlers and buffered output copied
    // from the parent. Its X connection is made after the fork, so the two processes do not share
    // it.
    const pid_t child = fork();
    if (child != 0) return child;
    testing::X11TestInput screen(display);
    if (!screen.ready()) _exit(1);
    xcb_window_t windows[4];
    for (int index = 0; index < 4; ++index)
        windows[index] = screen.showWindow(100 * index, 100 * index, 480, 360, 0x305080u * (index + 1));
    for (std::uint32_t frame = 0;; ++frame) {
        for (int index = 0; index < 4; ++index) {
            // Wraps at 1440 = 1920 - 480 and 720 = 1080 - 360, so a window never leaves the
            // screen. Window 0 moves 21 pixels right a frame: frame 69 gives 1449, which wraps to
            // 9. The values must stand in the order of the mask bits, x before y.
            const std::uint32_t position[] = {(frame * (7 + index) * 3) % 1440, (frame * (5 + index) * 2) % 720};
            xcb_configure_window(screen.connection(), windows[index], XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
            const std::uint32_t colour = (frame * 0x010203u * (index + 1)) & 0xffffffu;
            xcb_change_window_attributes(screen.connection(), windows[index], XCB_CW_BACK_PIXEL, &colour);
            // A new background colour shows only once the window is cleared; a width and height of
            // 0 reach to its edges.
            xcb_clear_area(screen.connection(), 0, windows[index], 0, 0, 0, 0);
        }
        screen.sync();
        std::this_thread::sleep_for(16ms);
    }
}

void stopProcess(pid_t child)
{
    // SIGKILL, as the animation has no way to end by itself; the wait then reaps it so that no
    // zombie is left.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

// Result of one capture. A failed set-up returns with framesKept still 0, which is how the
// benchmark tells. Only ffmpeg's run fills framesDuplicated.
struct Run {
    int framesKept = 0;
    int framesDropped = 0;
    int framesDuplicated = 0;
    double cpu = 0;
};

Run captureWithCorvane(const std::string& display, const std::filesystem::path& file)
{
    Run run;
    const X11Session session{display, "x11"};
    const auto displays = screenDisplays(session);
    if (!displays || displays->empty()) return run;
    auto input = makeScreenInput(displays->front().displayId, session);
    if (!input) return run;
    auto writer = AssetWriter::make(file, AssetFileType::quickTimeMovie);
    if (!writer) return run;
    AssetWriterSettings settings;
    settings.width = 1920;
    settings.height = 1080;
    (*writer)->addInput(MediaType::video, settings);
    (*writer)->setExpectsMediaDataInRealTime(true);
    if (!(*writer)->startWriting()) return run;

    std::mutex mutex;
    std::optional<RationalTime> first, last;
    // A refused sample is not reported on its own: it is missing from kept, and the dropped frames
    // are worked out from that. With 590 kept, 600 - 590 = 10 are dropped.
    int kept = 0, refused = 0;
    const double cpuBefore = processCpuSeconds();
    (*input)->start([&](SampleBuffer sample) {
        std::scoped_lock lock(mutex);
        // The session opens at the first sample's own time, before that sample is appended, so the
        // movie starts with its first frame.
        if (!first) {
            first = sample.presentationTime;
            (*writer)->startSession(*first);
        }
        last = sample.presentationTime;
        (*writer)->append(sample) ? ++kept : ++refused;
    });
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    (*input)->stop();
    std::mutex doneMutex;
    std::condition_variable doneChanged;
    // finishWriting answers through a callback. The flag lets the wait below return even if the
    // callback ran first, and notifying under the lock keeps the condition variable alive until
    // the notification is done.
    bool done = false;
    (*writer)->endSession(*last + RationalTime(1, rate));
    (*writer)->finishWriting([&] {
        std::scoped_lock lock(doneMutex);
        done = true;
        doneChanged.notify_all();
    });
    std::unique_lock lock(doneMutex);
    doneChanged.wait(lock, [&] { return done; });
    // Read only once the file is finished, so encoding still under way when the input stopped is
    // counted, as it is for ffmpeg.
    run.cpu = processCpuSeconds() - cpuBefore;
    run.framesKept = kept;
    // Frames the screen did not give in time count as dropped too.
    run.framesDropped = seconds * rate - kept;
    return run;
}

// Reads key=value lines and skips others. ffmpeg writes a block of them at each report, and a
// later value replaces the earlier one, so the final totals remain. A file that cannot be opened
// gives an empty map.
std::map<std::string, std::string> progressValues(const std::filesystem::path& file)
{
    std::map<std::string, std::string> values;
    std::ifstream stream(file);
    for (std::string line; std::getline(stream, line);) {
        const auto equals = line.find('=');
        if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

Run captureWithFfmpeg(const std::string& display, const std::filesystem::path& folder)
{
    Run run;
    const std::string progress = (folder / "progress.txt").string();
    const std::string output = (folder / "ffmpeg.mov").string();
    const std::string duration = std::to_string(seconds);
    const std::string framerate = std::to_string(rate);
    const pid_t child = fork();
    if (child == 0) {
        execlp("ffmpeg", "ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-progress", progress.c_str(),
               "-f", "x11grab", "-framerate", framerate.c_str(), "-video_size", "1920x1080", "-draw_mouse", "0", "-i",
               display.c_str(), "-t", duration.c_str(), "-c:v", "libx264", "-preset", "ultrafast", "-crf", "20",
               "-pix_fmt", "yuv420p", output.c_str(), static_cast<char*>(nullptr));
        // Reached only if ffmpeg could not be started; the non-zero status makes the parent return
        // the empty run.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this child alone, where RUSAGE_CHILDREN would add other children
    // already reaped.
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
    run.cpu = cpuSeconds(usage);
    const auto values = progressValues(progress);
    run.framesKept = values.contains("frame") ? std::stoi(values.at("frame")) : 0;
    run.framesDropped = values.contains("drop_frames") ? std::stoi(values.at("drop_frames")) : 0;
    run.framesDuplicated = values.contains("dup_frames") ? std::stoi(values.at("dup_frames")) : 0;
    return run;
}

void BM_Capture1080p60(benchmark::State& state)
{
    testing::VirtualDisplay display("1920x1080x24");
    if (!display.ready()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    QTemporaryDir folder;
    const std::string name = display.name().toStdString();
    const pid_t animation = startAnimation(name);
    std::this_thread::sleep_for(500ms);
    Run ours, ffmpeg;
    // One after the other, so that the two encoders do not compete for the processor.
    for (auto _ : state) {
        ours = captureWithCorvane(name, std::filesystem::path(folder.path().toStdString()) / "corvane.mov");
        ffmpeg = captureWithFfmpeg(name, folder.path().toStdString());
    }
    // Before the check below, so that the animation is stopped on the failure path too.
    stopProcess(animation);
    if (ours.framesKept == 0 || ffmpeg.framesKept == 0) {
        state.SkipWithError("a capture failed");
        return;
    }
    state.counters["corvane_frames"] = ours.framesKept;
    state.counters["corvane_dropped_pct"] = 100.0 * ours.framesDropped / (seconds * rate);
    state.counters["corvane_cpu_s"] = ours.cpu;
    state.counters["ffmpeg_frames"] = ffmpeg.framesKept;
    state.counters["ffmpeg_dropped"] = ffmpeg.framesDropped;
    state.counters["ffmpeg_duplicated"] = ffmpeg.framesDuplicated;
    state.counters["ffmpeg_cpu_s"] = ffmpeg.cpu;
    state.counters["cpu_ratio"] = ours.cpu / ffmpeg.cpu;
}
// Wall time, since this thread mostly sleeps or waits; an iteration is two captures of ten seconds
// each.
BENCHMARK(BM_Capture1080p60)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    corvane::routeMediaLibraryErrors(&wren::AppLogger::error); // as quiet as the ffmpeg program run with -v error
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
