// From prepareSession() to the first frame written: a capture stream of a private Xvfb screen of
// 1920x1080, as the application makes one, is prepared, its session started and its recording
// started as soon as it accepts; the time runs until the movie's writer takes its first frame.
// Files begin half a second after the first frame that follows the start (so that every input
// runs by then): that half second is in the figure, and reported on its own as well.

#include "CorvaneCore/capture/CaptureStream.h"
#include "commons/logging/AppLogger.h"
#include "platform/capture/X11Displays.h"
#include "platform/media/AssetWriter.h"
#include "platform/media/MediaLibraries.h"
#include "tests/support/VirtualDisplay.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using namespace corvane;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// When things happened in one run.
struct Moments {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<Clock::time_point> prepared; // every input delivered
    std::optional<Clock::time_point> firstFrame;
    bool stopped = false;

    void mark(std::optional<Clock::time_point>& moment)
    {
        std::scoped_lock lock(mutex);
        if (!moment) moment = Clock::now();
        changed.notify_all();
    }
};

// The real writer, telling when it took its first sample.
class FirstFrameWriter final : public AssetWriter {
public:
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
    bool append(const SampleBuffer& sample) override
    {
        const bool taken = writer_->append(sample);
        if (taken) moments_.mark(moments_.firstFrame);
        return taken;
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

double milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

void BM_PrepareSessionToFirstFrameWritten(benchmark::State& state)
{
    testing::VirtualDisplay display("1920x1080x24");
    if (!display.ready()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    ::setenv("DISPLAY", display.name().toUtf8().constData(), 1);
    ::setenv("XDG_SESSION_TYPE", "x11", 1);
    const auto displays = screenDisplays();
    if (!displays || displays->empty()) {
        state.SkipWithError("no screen");
        return;
    }
    double preparedTotal = 0;
    for (auto _ : state) {
        QTemporaryDir folder;
        Moments moments;
        CaptureStreamServices services = CaptureStreamServices::system();
        services.temporaryDirectory = [&] { return std::optional(std::filesystem::path(folder.path().toStdString())); };
        services.writerMaker = [&](const std::filesystem::path& file, AssetFileType type)
            -> std::expected<std::unique_ptr<AssetWriter>, MediaWriterError> {
            auto writer = AssetWriter::make(file, type);
            if (!writer) return std::unexpected(writer.error());
            return std::make_unique<FirstFrameWriter>(std::move(*writer), moments);
        };

        const auto begin = Clock::now();
        auto stream = CaptureStream::make(std::nullopt, displays->front().displayId, std::nullopt, std::nullopt, services);
        if (!stream->prepareSession()) {
            state.SkipWithError("prepareSession failed");
            return;
        }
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
            std::unique_lock lock(moments.mutex);
            moments.changed.wait_for(lock, 20s, [&] { return moments.firstFrame.has_value(); });
        }
        if (!moments.firstFrame || !moments.prepared) {
            state.SkipWithError("no frame was written");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(*moments.firstFrame - begin).count());
        preparedTotal += milliseconds(*moments.prepared - begin);
        std::fprintf(stderr, "run: first frame delivered %.1f ms, first frame written %.1f ms\n",
                     milliseconds(*moments.prepared - begin), milliseconds(*moments.firstFrame - begin));

        stream->stopRecording();
        std::unique_lock lock(moments.mutex);
        moments.changed.wait_for(lock, 20s, [&] { return moments.stopped; });
    }
    state.counters["to_first_frame_delivered_ms"] = preparedTotal / double(state.iterations());
    state.counters["files_start_after_ms"] = 500;
}
BENCHMARK(BM_PrepareSessionToFirstFrameWritten)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    corvane::routeMediaLibraryErrors(&wren::AppLogger::error);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
