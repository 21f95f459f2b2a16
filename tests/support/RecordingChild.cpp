// Records the X server of DISPLAY and a PulseAudio source into a folder, as the application
// would, for tests that end it from outside: "started" and the seconds the files already run on
// standard output once they are being written, then either a stop after the given seconds ("stopped" once the files are
// finished) or recording until the process is killed.
//   recording_child <folder> <microphone source> <seconds | forever>

#include "CorvaneCore/capture/CaptureStream.h"
#include "platform/capture/CaptureClock.h"
#include "platform/capture/X11Displays.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace {

struct Reported {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool stopped = false;
    bool failed = false;

    template <class Condition>
    void waitUntil(Condition condition)
    {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(30), condition);
    }
};

} // namespace

int main(int argc, char** argv)
{
    using namespace corvane;
    if (argc != 4) return 2;
    const std::filesystem::path folder = argv[1];
    const std::string source = argv[2];
    const std::string seconds = argv[3];

    const auto displays = screenDisplays();
    if (!displays || displays->empty()) return 3;
    CaptureStreamServices services = CaptureStreamServices::system();
    services.temporaryDirectory = [folder] { return std::optional(folder); };
    const CaptureDevice microphone{source, "Microphone", {MediaType::audio}, {}, source};
    auto stream = CaptureStream::make(std::nullopt, displays->front().displayId, std::nullopt, microphone, services);
    if (!stream->prepareSession()) return 4;

    Reported reported;
    stream->startSession([&](CaptureAction action, const std::optional<CapturedAssets>&,
                             const std::optional<CaptureError>& error) {
        std::scoped_lock lock(reported.mutex);
        if (action == CaptureAction::startRecording) reported.started = true;
        if (action == CaptureAction::stopRecording) {
            reported.stopped = true;
            reported.failed = error.has_value();
        }
        reported.changed.notify_all();
    });
    // Tried until the session runs and every input has delivered.
    for (int attempt = 0; attempt < 300 && !stream->startRecording(); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    reported.waitUntil([&] { return reported.started; });
    if (!reported.started) return 5;
    // How far the files already run (negative: they begin shortly).
    std::printf("started %.3f\n", (captureClockNow() - stream->sessionStartTime()).seconds());
    std::fflush(stdout);

    if (seconds == "forever") {
        while (true) std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(std::stod(seconds)));
    stream->stopRecording();
    reported.waitUntil([&] { return reported.stopped; });
    if (!reported.stopped || reported.failed) return 6;
    std::printf("stopped\n");
    std::fflush(stdout);
    return 0;
}
