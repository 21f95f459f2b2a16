// The movie player engine on a 60-second recording made as the export benchmarks' (1920x1080
// screen at 30 fps with a tone and a key frame every 2 seconds, the camera in its bubble, the
// recorded cursor, a 2x zoom and key caps; see MovieExportInputs.h), composed at 30 and at 60
// frames a second, in the editor's preview mode and at full size:
// - BM_Play plays it to the end in real time on the engine's own clock (the sound's position: the
//   sound goes into a null sink of a private PulseAudio server), counting the frames shown and
//   dropped per second and the processor time;
// - BM_RenderOnly renders the same frames through the export's frame renderer without showing
//   them, for the processor time beside it;
// - BM_ExactSeek seeks exactly to random times, and to the frame just before each keyframe (the
//   longest decode), from the start each time: median and 95th percentile of the time to the
//   frame shown; also on the same recording with x264's own key frame interval of 250 frames;
// - BM_HoverScrub seeks (not exactly) 60 times a second across the movie, as a pointer hovering
//   over the timeline does: frames shown, seeks finished, and how long the last seek took to show.
// CORVANE_BENCH_NO_SOUND=1 plays without sound, on the steady clock.
#include "bench/BenchStatistics.h"
#include "bench/MovieExportInputs.h"
#include "bench/QtBenchmarks.h"

#include "CorvaneCore/composition/CompositorPlayerEngine.h"
#include "CorvaneCore/composition/MovieCompositionHandles.h"
#include "CorvaneCore/composition/MovieCompositor.h"
#include "platform/media/CompositionFrameRenderer.h"
#include "platform/media/FrameImage.h"
#include "tests/support/PulseAudioServer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <deque>
#include <future>
#include <numeric>
#include <random>

namespace corvane {
namespace {

using corvane::bench::percentile;

using namespace bench::movie_export;

constexpr double kPlayerSeconds = 60;
// x264's own key frame interval, which a recording made without one has.
constexpr int kEncoderKeyFrameInterval = 250;

const Inputs& recording(int keyFrameInterval = kKeyFrameInterval)
{
    if (keyFrameInterval == kEncoderKeyFrameInterval) {
        static const Inputs sparse(kPlayerSeconds, kEncoderKeyFrameInterval);
        return sparse;
    }
    static const Inputs made(kPlayerSeconds, kKeyFrameInterval);
    return made;
}

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

std::unique_ptr<MovieCompositor> composedAt(int framesPerSecond, bool preview, const Inputs& inputs = recording())
{
    auto compositor = std::make_unique<MovieCompositor>(preview);
    compositor->setSnapshotAttributes(look());
    MovieAttributes attributes = movie();
    attributes.frameRate = MediaTime{1, framesPerSecond};
    compositor->setMovieAttributes(attributes);
    compositor->updateTimeBounds();
    if (!compositor->update(inputs.content()) || !compositor->layout())
        throw std::runtime_error("the recording does not compose");
    return compositor;
}

MoviePlayerItem itemOf(const MovieCompositor& compositor)
{
    return {compositor.composition(), compositor.videoComposition(), compositor.audioMix()};
}

// Runs the event loop until the condition holds, sleeping between events as the editor's loop
// does: a loop that polls would take a processor from the decoders it waits for.
template <typename Condition>
void runUntil(Condition condition)
{
    while (!condition()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

std::unique_ptr<CompositorPlayerEngine> readyEngine(const MovieCompositor& compositor)
{
    auto engine = std::make_unique<CompositorPlayerEngine>();
    engine->replaceItem(itemOf(compositor));
    runUntil([&] { return engine->status() != MoviePlayerEngine::Status::unknown; });
    if (engine->status() != MoviePlayerEngine::Status::readyToPlay) throw std::runtime_error(engine->error());
    return engine;
}

void BM_Play(benchmark::State& state)
{
    const auto compositor = composedAt(int(state.range(0)), state.range(1) != 0);
    double shown = 0, dropped = 0, cpu = 0, wall = 0;
    for (auto _ : state) {
        auto engine = readyEngine(*compositor);
        QEventLoop loop;
        MoviePlayerEngine::Callbacks callbacks;
        callbacks.playedToEnd = [&] { loop.quit(); };
        engine->setCallbacks(callbacks);
        const double cpuStart = processCpuSeconds();
        const double start = now();
        engine->play();
        loop.exec();
        const double seconds = now() - start;
        state.SetIterationTime(seconds);
        wall += seconds;
        cpu += processCpuSeconds() - cpuStart;
        shown += double(engine->statistics().framesShown - 1); // the first frame was shown before
        dropped += double(engine->statistics().framesDropped);
    }
    state.counters["shown_per_s"] = shown / wall;
    state.counters["dropped_per_s"] = dropped / wall;
    state.counters["dropped"] = dropped / double(state.iterations());
    state.counters["cpu_s"] = cpu / double(state.iterations());
}

void BM_RenderOnly(benchmark::State& state)
{
    const int framesPerSecond = int(state.range(0));
    const auto compositor = composedAt(framesPerSecond, state.range(1) != 0);
    const auto composition = std::dynamic_pointer_cast<const CompositorComposition>(compositor->composition());
    const auto frames = std::int64_t(std::ceil(compositor->duration().seconds() * framesPerSecond));
    double cpu = 0;
    for (auto _ : state) {
        CompositionFrameRenderer renderer(composition->mediaComposition(),
                                          compositor->currentVideoComposition()->videoComposition());
        const double cpuStart = processCpuSeconds();
        const double start = now();
        std::deque<std::future<CompositionFrameRenderer::FrameResult>> inFlight;
        for (std::int64_t index = 0; index < frames || !inFlight.empty();) {
            while (index < frames && inFlight.size() < 4)
                inFlight.push_back(renderer.start(RationalTime(index++, framesPerSecond)));
            auto frame = inFlight.front().get();
            inFlight.pop_front();
            if (frame) benchmark::DoNotOptimize(imageFromFrame(**frame));
        }
        state.SetIterationTime(now() - start);
        cpu += processCpuSeconds() - cpuStart;
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(double(frames) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cpu_s"] = cpu / double(state.iterations());
}

// The times of the screen recording's keyframes, as ffprobe reads them.
std::vector<double> keyframeSeconds(const Inputs& inputs)
{
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-skip_frame", "nokey", "-show_entries",
                            "frame=pts_time", "-of", "csv=p=0", QString::fromStdString(inputs.screen)});
    if (!probe.waitForFinished(60000)) throw std::runtime_error("ffprobe did not answer");
    std::vector<double> seconds;
    std::istringstream lines(probe.readAllStandardOutput().toStdString());
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) seconds.push_back(std::stod(line));
    return seconds;
}

void BM_ExactSeek(benchmark::State& state)
{
    const bool beforeKeyframes = state.range(0) != 0;
    const Inputs& inputs = recording(int(state.range(1)));
    const auto compositor = composedAt(kRate, true, inputs);
    std::vector<double> targets;
    if (beforeKeyframes) {
        for (const double keyframe : keyframeSeconds(inputs))
            if (keyframe > 0) targets.push_back(keyframe - 1.0 / kRate);
    } else {
        std::mt19937 random(7);
        std::uniform_real_distribution<double> uniform(0, kPlayerSeconds);
        for (int i = 0; i < 20; ++i) targets.push_back(uniform(random));
    }
    std::vector<double> latencies;
    for (auto _ : state) {
        auto engine = readyEngine(*compositor);
        for (const double target : targets) {
            bool done = false;
            engine->seek(RationalTime::zero(), true, [&](bool) { done = true; });
            runUntil([&] { return done; });
            done = false;
            const double start = now();
            engine->seek(RationalTime::fromSeconds(target, 600), true, [&](bool) { done = true; });
            runUntil([&] { return done; });
            latencies.push_back(now() - start);
        }
        state.SetIterationTime(std::accumulate(latencies.end() - std::ptrdiff_t(targets.size()), latencies.end(), 0.0));
    }
    state.counters["seeks"] = double(targets.size());
    state.counters["median_ms"] = 1000 * percentile(latencies, 0.5);
    state.counters["p95_ms"] = 1000 * percentile(latencies, 0.95);
}

void BM_HoverScrub(benchmark::State& state)
{
    const auto compositor = composedAt(kRate, true);
    constexpr int seeks = 180; // three seconds of hovering across the whole movie
    double shown = 0, finishedSeeks = 0, lastLag = 0;
    for (auto _ : state) {
        auto engine = readyEngine(*compositor);
        int issued = 0;
        int finished = 0;
        double lastIssued = 0, lastDone = 0;
        QTimer pointer;
        pointer.setTimerType(Qt::PreciseTimer);
        pointer.setInterval(1000 / 60);
        QObject::connect(&pointer, &QTimer::timeout, [&] {
            const double target = kPlayerSeconds * issued / seeks;
            const bool last = ++issued == seeks;
            if (last) {
                pointer.stop();
                lastIssued = now();
            }
            engine->seek(RationalTime::fromSeconds(target, 600), false, [&, last](bool done) {
                finished += done ? 1 : 0;
                if (last) lastDone = now();
            });
        });
        const double start = now();
        pointer.start();
        runUntil([&] { return lastDone > 0; });
        state.SetIterationTime(now() - start);
        shown += double(engine->statistics().framesShown - 1); // the first frame was shown before
        finishedSeeks += finished;
        lastLag += lastDone - lastIssued;
    }
    const double n = double(state.iterations());
    state.counters["seeks"] = seeks;
    state.counters["frames_shown"] = shown / n;
    state.counters["seeks_finished"] = finishedSeeks / n;
    state.counters["last_lag_ms"] = 1000 * lastLag / n;
}

BENCHMARK(BM_Play)->ArgsProduct({{30, 60}, {1, 0}})->ArgNames({"fps", "preview"})->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_RenderOnly)->ArgsProduct({{30, 60}, {1, 0}})->ArgNames({"fps", "preview"})->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ExactSeek)->ArgsProduct({{0, 1}, {kKeyFrameInterval, kEncoderKeyFrameInterval}})->ArgNames({"before_keyframes", "keyint"})->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HoverScrub)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
} // namespace corvane

int main(int argc, char** argv)
{
    corvane::bench::OffscreenApplication application(argc, argv);
    // The sound plays into a sink of our own, whatever the machine has; with CORVANE_BENCH_NO_SOUND
    // set it plays nowhere, and the picture follows the steady clock.
    std::optional<corvane::testing::PulseAudioServer> sound;
    if (std::getenv("CORVANE_BENCH_NO_SOUND")) setenv("PULSE_SERVER", "unix:/nonexistent", 1);
    else sound.emplace();
    if (!sound || !sound->ready()) std::fprintf(stderr, "no sound server: the movie plays without sound\n");
    return corvane::bench::runQtBenchmarks(argc, argv);
}
