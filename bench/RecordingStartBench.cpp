// How long a recording takes to start, on a private Xvfb screen of 1920x1080:
// - from prepareSession() to the first frame written: a capture stream, as the application
//   makes one, is prepared, its session started and its recording started as soon as it
//   accepts; the time runs until the movie's writer takes its first frame;
// - from the release of a pick to the first frame written, with a microphone on a private
//   PulseAudio server: the application's record manager, with the desktop's devices, records a
//   screen with its comments as a pick asks it, its waiting toast up, and starts by itself. Its
//   stages are reported on their own: the request (permissions, device lists, the stream's
//   inputs opened), the stream prepared (its video delivering), the automatic start, the first
//   frame taken (when the screen showed it) and written (when the movie's writer took it), and
//   the sound joining the take (the microphone's first sound written), which the take waits for
//   before it stops.

#include "Corvane/recording/RecordManager.h"
#include "Corvane/services/Toast.h"
#include "Corvane/services/ToastWindow.h"
#include "CorvaneCore/capture/CaptureStream.h"
#include "CorvaneCore/capture/CaptureStreamAdapter.h"
#include "commons/logging/AppLogger.h"
#include "platform/capture/X11Displays.h"
#include "platform/media/AssetWriter.h"
#include "platform/media/MediaLibraries.h"
#include "tests/support/FakePermissionBackend.h"
#include "tests/support/PulseAudioServer.h"
#include "tests/support/VirtualDisplay.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <functional>
#include <thread>

namespace {

using namespace corvane;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// When things happened in one run.
struct Moments {
    // Guards the moments and flag below, and also the `asked` moment that the second benchmark
    // keeps outside this struct, because mark() locks this mutex whichever moment it is handed.
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<Clock::time_point> prepared; // the video delivered
    // Comes from the frame's own presentation time, not from the clock at the call, so it can lie
    // before the moment the writer got the frame.
    std::optional<Clock::time_point> firstFrameTaken; // when the screen showed the first frame written
    std::optional<Clock::time_point> firstFrame;      // when the movie's writer took it
    std::optional<Clock::time_point> soundJoined;     // the first sound written
    bool stopped = false;

    // Keeps the first time and ignores later calls, so it can be called for every sample: marks at
    // 120 ms and 136 ms leave 120 ms. The mutex is not recursive, so a caller must not hold it
    // already. The waiters are notified even when the moment was set before; they test their own
    // condition again.
    void mark(std::optional<Clock::time_point>& moment)
    {
        std::scoped_lock lock(mutex);
        if (!moment) moment = Clock::now();
        changed.notify_all();
    }
};

// A time of the capture clock on the benchmark's clock: both count the monotonic clock.
Clock::time_point onBenchClock(RationalTime time)
{
    // Goes through floating-point seconds and cuts to the clock's tick: 12.5 s becomes
    // 12,500,000,000 on a nanosecond clock. The result can be subtracted from Clock::now() values
    // only because the two clocks share their zero.
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(time.seconds())));
}

// The real writer, telling when it took its first frame and its first sound.
class FirstFrameWriter final : public AssetWriter {
public:
    // Owns the real writer but only refers to the moments, which therefore have to outlive it. The
    // benchmarks declare them before the stream or the manager, so they are destroyed later.
    FirstFrameWriter(std::unique_ptr<AssetWriter> writer, Moments& moments) : writer_(std::move(writer)), moments_(moments) {}

    bool canAddInput(MediaType type, const std::optional<AssetWriterSettings>& settings) const override
    {
        return writer_->canAddInput(type, settings);
    }
    void addInput(MediaType type, std::optional<AssetWriterSettings> settings) override { writer_->addInput(type, settings); }
    void setExpectsMediaDataInRealTime(bool realTime) override { writer_->setExpectsMediaDataInRealTime(realTime); }
    bool startWriting() override { return writer_->startWriting(); }
    void startSession(RationalTime time) override { writer_->startSession(time); }
    bool isReadyForMoreMediaData() const override { return writer_->isReadyForMoreMediaData(); }
    // Marks a sample only once the real writer has accepted it, so a refused first frame leaves
    // the moments empty for the next one. Anything that is not audio counts as a frame.
    bool append(const SampleBuffer& sample) override
    {
        const bool taken = writer_->append(sample);
        if (!taken) return false;
        if (sample.mediaType == MediaType::audio) {
            moments_.mark(moments_.soundJoined);
            return true;
        }
        {
            // The block ends before mark() is called, since mark() takes the same mutex and would
            // otherwise deadlock. The taken time is stored before the written one, so whoever sees
            // firstFrame set also finds firstFrameTaken.
            std::scoped_lock lock(moments_.mutex);
            if (!moments_.firstFrameTaken) moments_.firstFrameTaken = onBenchClock(sample.presentationTime);
        }
        moments_.mark(moments_.firstFrame);
        return true;
    }
    void endSession(RationalTime time) override { writer_->endSession(time); }
    void finishWriting(std::function<void()> completion) override { writer_->finishWriting(std::move(completion)); }
    void cancelWriting() override { writer_->cancelWriting(); }
    Status status() const override { return writer_->status(); }
    std::optional<MediaWriterError> error() const override { return writer_->error(); }

private:
    std::unique_ptr<AssetWriter> writer_;
    Moments& moments_;
};

// Keeps the fraction: 1,500,000 ns gives 1.5.
double milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// Measures the stream alone, without the record manager or a Qt application: the stream's handler
// and the wrapped writer fill the moments, and this thread sleeps on the condition variable until
// they do. SkipWithError does not leave the function by itself, hence the return after each
// failure.
void BM_PrepareSessionToFirstFrameWritten(benchmark::State& state)
{
    testing::VirtualDisplay display("1920x1080x24");
    if (!display.ready()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    ::setenv("DISPLAY", display.name().toUtf8().constData(), 1);
    ::setenv("XDG_SESSION_TYPE", "x11", 1);
    // Asked after DISPLAY is set, so that the screens found are the private display's and not
    // those of the desktop the benchmark is started from.
    const auto displays = screenDisplays();
    if (!displays || displays->empty()) {
        state.SkipWithError("no screen");
        return;
    }
    // Summed over the iterations and divided once after the loop; the main figure is averaged by
    // the benchmark library from the iteration times.
    double preparedTotal = 0, takenTotal = 0;
    for (auto _ : state) {
        // The folder and the moments are declared before the stream, which uses both through
        // references captured in its services. Being destroyed in reverse order, the stream goes
        // first.
        QTemporaryDir folder;
        Moments moments;
        CaptureStreamServices services = CaptureStreamServices::system();
        services.temporaryDirectory = [&] { return std::optional(std::filesystem::path(folder.path().toStdString())); };
        // Called by the stream for its movie file. A failure to make the real writer is passed on
        // unchanged, so the stream meets the same error as it would without the wrapper.
        services.writerMaker = [&](const std::filesystem::path& file, AssetFileType type)
            -> std::expected<std::unique_ptr<AssetWriter>, MediaWriterError> {
            auto writer = AssetWriter::make(file, type);
            if (!writer) return std::unexpected(writer.error());
            return std::make_unique<FirstFrameWriter>(std::move(*writer), moments);
        };

        // Taken before the stream is made, so making it counts in the figures along with preparing
        // it.
        const auto begin = Clock::now();
        auto stream = CaptureStream::make(std::nullopt, displays->front().displayId, std::nullopt, std::nullopt, services);
        if (!stream->prepareSession()) {
            state.SkipWithError("prepareSession failed");
            return;
        }
        // The end of the recording is a flag and not a moment, so it is set and notified here by
        // hand, under the same mutex. After this call the recording is asked for again every
        // millisecond until the stream accepts, which can add up to about a millisecond of sleep,
        // or a little more, to the time.
        stream->startSession([&](CaptureAction action, const auto&, const auto&) {
            if (action == CaptureAction::prepareEnded) moments.mark(moments.prepared);
            if (action == CaptureAction::stopRecording) {
                std::scoped_lock lock(moments.mutex);
                moments.stopped = true;
                moments.changed.notify_all();
            }
        });
        while (!stream->startRecording()) std::this_thread::sleep_for(1ms);
        {
            // The condition is tested before sleeping, so a frame written before this point is not
            // missed. After 20 seconds the wait gives up and the check below reports it.
            std::unique_lock lock(moments.mutex);
            moments.changed.wait_for(lock, 20s, [&] { return moments.firstFrame.has_value(); });
        }
        if (!moments.firstFrame || !moments.prepared || !moments.firstFrameTaken) {
            state.SkipWithError("no frame was written");
            return;
        }
        // With manual time only this interval is reported: a begin at 10.000 s and a first frame
        // at 10.250 s give 250 ms. Printing and stopping the take stay outside it.
        state.SetIterationTime(std::chrono::duration<double>(*moments.firstFrame - begin).count());
        preparedTotal += milliseconds(*moments.prepared - begin);
        takenTotal += milliseconds(*moments.firstFrameTaken - begin);
        std::fprintf(stderr, "run: first frame delivered %.1f ms, first frame taken %.1f ms, first frame written %.1f ms\n",
                     milliseconds(*moments.prepared - begin), milliseconds(*moments.firstFrameTaken - begin),
                     milliseconds(*moments.firstFrame - begin));

        // The stop is reported through the handler, so the run waits for it, 20 seconds at most,
        // before its folder and moments go. The lock is declared after the stream and is thus
        // released before the stream is destroyed.
        stream->stopRecording();
        std::unique_lock lock(moments.mutex);
        moments.changed.wait_for(lock, 20s, [&] { return moments.stopped; });
    }
    state.counters["to_first_frame_delivered_ms"] = preparedTotal / double(state.iterations());
    state.counters["to_first_frame_taken_ms"] = takenTotal / double(state.iterations());
}
BENCHMARK(BM_PrepareSessionToFirstFrameWritten)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The application's stream, telling when it was asked to record.
class WatchedStream final : public CaptureStreamInterface {
public:
    // `asked` is a separate reference because Moments has no field for it; it must outlive this
    // stream just as the moments must.
    WatchedStream(std::shared_ptr<CaptureStreamInterface> stream, Moments& moments, std::optional<Clock::time_point>& asked)
        : stream_(std::move(stream)), moments_(moments), asked_(asked)
    {
    }
    std::expected<void, CaptureStreamFailure> prepareSession() override { return stream_->prepareSession(); }
    void startSession(ActionHandler handler) override
    {
        // The mark comes before the handler, so what the manager does on hearing that the stream
        // is prepared, such as starting the recording, is not counted in the prepared time. The
        // closure holds `this`, so this object has to live while the inner stream can still call
        // it.
        stream_->startSession([this, handler = std::move(handler)](CaptureAction action, const auto& assets, const auto& error) {
            if (action == CaptureAction::prepareEnded) moments_.mark(moments_.prepared);
            handler(action, assets, error);
        });
    }
    // Marked before the call is passed on, so the time is that of the request. If the stream
    // refuses and is asked again, the first request stays.
    bool startRecording() override
    {
        moments_.mark(asked_);
        return stream_->startRecording();
    }
    void stopRecording() override { stream_->stopRecording(); }
    void stopSession() override { stream_->stopSession(); }
    std::expected<void, CaptureStreamFailure> setVideoCaptureDevice(const std::optional<CaptureDevice>& device) override
    {
        return stream_->setVideoCaptureDevice(device);
    }
    std::expected<void, CaptureStreamFailure> setScreenId(std::optional<std::uint32_t> screenId) override
    {
        return stream_->setScreenId(screenId);
    }
    std::expected<void, CaptureStreamFailure> setAudioCaptureDevice(const std::optional<CaptureDevice>& device) override
    {
        return stream_->setAudioCaptureDevice(device);
    }
    std::expected<void, CaptureStreamFailure> setWebCamCaptureDevice(const std::optional<CaptureDevice>& device) override
    {
        return stream_->setWebCamCaptureDevice(device);
    }
    void setCropRect(const std::optional<QRectF>& rect) override { stream_->setCropRect(rect); }
    std::shared_ptr<CapturePreviewInterface> videoPreviewLayer(AssetType assetType) const override
    {
        return stream_->videoPreviewLayer(assetType);
    }
    std::optional<CaptureDevice> videoCaptureDevice() const override { return stream_->videoCaptureDevice(); }
    std::optional<std::uint32_t> screenId() const override { return stream_->screenId(); }
    std::optional<CaptureDevice> webCamCaptureDevice() const override { return stream_->webCamCaptureDevice(); }
    std::optional<CaptureDevice> audioCaptureDevice() const override { return stream_->audioCaptureDevice(); }

private:
    std::shared_ptr<CaptureStreamInterface> stream_;
    Moments& moments_;
    std::optional<Clock::time_point>& asked_;
};

// A cancelled take ends the wait as a finished one does, so a failure after the start does not use
// up the whole time limit.
class TakeWatcher final : public RecordManagerDelegate {
public:
    void recordManagerDidStart(RecordManagerInterface&) override {}
    void recordManagerDidCancel(RecordManagerInterface&, const std::optional<RecordError>&) override { ended = true; }
    void recordManagerDidFinish(RecordManagerInterface&) override { ended = true; }
    bool ended = false;
};

// Runs the main loop until the condition holds or the time is up.
bool runUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 20s)
{
    const auto until = Clock::now() + limit;
    // The condition is tested before the deadline, so one that already holds succeeds without
    // running any event. It is called between rounds of events, and a lock it takes is released
    // before the next round, leaving handlers free to mark moments.
    while (!condition()) {
        if (Clock::now() > until) return false;
        // Returns at once when nothing is pending, so the loop polls without sleeping. The moments
        // carry their own times, so the polling does not shift them.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

bool toastShown(const RecordManager& manager)
{
    return manager.waitingToast() && manager.waitingToast()->window() && manager.waitingToast()->window()->isVisible();
}

// Here the main loop has to run while waiting, so runUntil() takes the place of the condition
// variable. The display and the sound server are declared before the application and so outlast
// it.
void BM_ReleaseToFirstFrameWrittenWithMicrophone(benchmark::State& state)
{
    testing::VirtualDisplay display("1920x1080x24");
    testing::PulseAudioServer sound;
    if (!display.ready() || !sound.ready()) {
        state.SkipWithError("no Xvfb or no PulseAudio");
        return;
    }
    ::setenv("DISPLAY", display.name().toUtf8().constData(), 1);
    ::setenv("XDG_SESSION_TYPE", "x11", 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    // QApplication keeps references to argc and argv, so they are locals declared before it that
    // live as long as it does.
    int argc = 1;
    char name[] = "RecordingStartBench";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    const auto displays = screenDisplays();
    if (!displays || displays->empty()) {
        state.SkipWithError("no screen");
        return;
    }

    auto backend = std::make_shared<testing::FakePermissionBackend>();
    using Permission = PermissionManager::Permission;
    // Granted before the manager exists, so the request does not depend on what the machine's
    // desktop would allow.
    for (Permission permission : {Permission::screenCapture, Permission::audioCapture, Permission::videoCapture,
                                  Permission::inputCapture})
        backend->grant(permission);
    double requestTotal = 0, preparedTotal = 0, askedTotal = 0, takenTotal = 0, soundTotal = 0;
    for (auto _ : state) {
        QTemporaryDir folder;
        Moments moments;
        std::optional<Clock::time_point> asked;
        RecordManagerServices services =
            RecordManagerServices::system(std::make_shared<PermissionManager>(backend, [](const auto&, QWidget*) {}));
        // Watches the stream at both ends: the writer wrapper inside sees what reaches the movie,
        // and WatchedStream outside sees what the manager asks and is told. The captured moments
        // and `asked` are declared before the manager, so they outlast it.
        services.makeStream = [&](const CaptureStreamDevices& devices) -> std::shared_ptr<CaptureStreamInterface> {
            CaptureStreamServices streamServices = CaptureStreamServices::system();
            streamServices.temporaryDirectory = [&] { return std::optional(std::filesystem::path(folder.path().toStdString())); };
            streamServices.writerMaker = [&](const std::filesystem::path& file, AssetFileType type)
                -> std::expected<std::unique_ptr<AssetWriter>, MediaWriterError> {
                auto writer = AssetWriter::make(file, type);
                if (!writer) return std::unexpected(writer.error());
                return std::make_unique<FirstFrameWriter>(std::move(*writer), moments);
            };
            return std::make_shared<WatchedStream>(makeCaptureStreamAdapter(devices, std::move(streamServices)), moments,
                                                   asked);
        };
        RecordManager manager(std::move(services));
        TakeWatcher watcher;
        manager.delegate = &watcher;

        // The release: the pick's screen, with Shift held (the comments: the microphone).
        const auto release = Clock::now();
        if (!manager.record(displays->front().displayId, std::nullopt, true)) {
            state.SkipWithError("the request failed");
            return;
        }
        // The request stage is the time record() itself takes before returning; the rest happens
        // in the main loop below.
        const auto requested = Clock::now();
        if (!toastShown(manager)) {
            state.SkipWithError("no toast while preparing");
            return;
        }
        // Goes false for good if a check finds the toast gone while no start has been asked. Once
        // `asked` is set the toast may go, so it is no longer looked at.
        bool toastUntilStart = true;
        const bool written = runUntil([&] {
            std::scoped_lock lock(moments.mutex);
            if (!asked && !toastShown(manager)) toastUntilStart = false;
            return moments.firstFrame.has_value();
        });
        // Covers the time limit as well as a missing stage, and must come before the moments are
        // dereferenced below. The device is checked too, since a take without a microphone would
        // measure something else.
        if (!written || !moments.prepared || !asked || !moments.firstFrameTaken || !manager.audioCaptureDevice()) {
            state.SkipWithError(manager.audioCaptureDevice() ? "no frame was written" : "no microphone");
            return;
        }
        if (!toastUntilStart) {
            state.SkipWithError("the toast went before the start");
            return;
        }
        // Set before the wait for the sound, which therefore does not lengthen the reported time.
        state.SetIterationTime(std::chrono::duration<double>(*moments.firstFrame - release).count());
        // The take goes on until the microphone joins it: a take stopped before would be told
        // that it has no sound.
        if (!runUntil([&] {
                std::scoped_lock lock(moments.mutex);
                return moments.soundJoined.has_value();
            })) {
            state.SkipWithError("the microphone never joined the take");
            return;
        }
        // Each total counts from the release, not from the stage before: a request done at 40 ms,
        // a stream prepared at 200 ms and a start asked at 210 ms add 40, 200 and 210, so the
        // start itself took 10 ms.
        requestTotal += milliseconds(requested - release);
        preparedTotal += milliseconds(*moments.prepared - release);
        askedTotal += milliseconds(*asked - release);
        takenTotal += milliseconds(*moments.firstFrameTaken - release);
        soundTotal += milliseconds(*moments.soundJoined - release);
        std::fprintf(stderr,
                     "run: request %.1f ms, prepared %.1f ms, start asked %.1f ms, first frame taken %.1f ms, "
                     "first frame written %.1f ms, sound joined %.1f ms\n",
                     milliseconds(requested - release), milliseconds(*moments.prepared - release),
                     milliseconds(*asked - release), milliseconds(*moments.firstFrameTaken - release),
                     milliseconds(*moments.firstFrame - release), milliseconds(*moments.soundJoined - release));

        // Stopping ends through the delegate, which needs the main loop, so events run until the
        // take has finished or been cancelled, for 20 seconds at most.
        manager.stopRecord();
        runUntil([&] { return watcher.ended; });
    }
    // The first frame written has no counter here, as it is the benchmark's own time.
    const double runs = double(state.iterations());
    state.counters["request_ms"] = requestTotal / runs;
    state.counters["prepared_ms"] = preparedTotal / runs;
    state.counters["start_asked_ms"] = askedTotal / runs;
    state.counters["first_frame_taken_ms"] = takenTotal / runs;
    state.counters["sound_joined_ms"] = soundTotal / runs;
}
BENCHMARK(BM_ReleaseToFirstFrameWrittenWithMicrophone)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// No application is made here: the microphone benchmark makes its own once its private display
// exists, and the other one needs none. The error routing is set before the benchmarks so that it
// covers their first use of the media libraries.
int main(int argc, char** argv)
{
    corvane::routeMediaLibraryErrors(&wren::AppLogger::error);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
