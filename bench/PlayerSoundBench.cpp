// The movie player's sound, on a 2-second movie of 320x240 at 30 fps whose tone starts on frame 30
// (silence before), played by the movie module's engine into the null sink of a private
// PulseAudio server:
// - BM_PlayStart: on that movie (0) and on the export benchmarks' 10-second recording composed in
//   the editor's preview mode (1; see MovieExportInputs.h), how long the GUI thread is held by play() and by pause(), and the longest single
//   pass of its event loop in the first half second of playback (any handler that waits on the
//   sound server shows there); and how long after play() the picture's clock first moves on.
//   Medians and maxima over the iterations, each a play from the start.
// - BM_SoundOffset: the tone's onset as recorded from the sink's monitor (parec) minus the steady
//   time at which frame 30 was shown: positive when the sound comes late. Median and largest
//   absolute value over whole plays. The monitor's own latency (its 5 ms fragments) is taken out
//   by dating each sample from the earliest arrival it allows.
#include "bench/BenchStatistics.h"
#include "bench/MovieExportInputs.h"
#include "bench/QtBenchmarks.h"

#include "CorvaneCore/composition/CompositorPlayerEngine.h"
#include "CorvaneCore/composition/MovieCompositionHandles.h"
#include "CorvaneCore/composition/MovieCompositor.h"
#include "platform/media/MediaAsset.h"
#include "tests/support/PulseAudioServer.h"
#include "tests/support/SinkMonitorRecording.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace corvane {
namespace {

using corvane::bench::median;

constexpr int frameRate = 30;

RationalTime seconds(double value) { return RationalTime::fromSeconds(value, 600); }

std::optional<testing::PulseAudioServer>& soundServer()
{
    static std::optional<testing::PulseAudioServer> server;
    return server;
}

// Each frame spells its index as 8 blocks across the top half (white for a 1 bit).
int blockIndexOf(const QImage& image)
{
    int index = 0;
    for (int bit = 0; bit < 8; ++bit) index = index * 2 + (qRed(image.pixel(40 * bit + 20, 60)) > 128 ? 1 : 0);
    return index;
}

const std::filesystem::path& onsetMovie()
{
    static QTemporaryDir folder;
    static const std::filesystem::path movie = [] {
        const std::filesystem::path path = folder.filePath("onset.mov").toStdString();
        const std::string blocks =
            "geq=lum='if(lt(Y,120),255*mod(floor(N/pow(2,7-floor(X/40))),2),128)':cb=128:cr=128";
        const std::string command =
            "ffmpeg -v error -y -f lavfi -i \"color=c=gray:s=320x240:r=30:d=2,format=yuv420p," + blocks +
            "\" -f lavfi -i \"aevalsrc='if(gte(t,1),0.8*sin(2*PI*440*t),0)':s=48000:d=2\" -map 0:v -map 1:a "
            "-c:v libx264 -g 10 -pix_fmt yuv420p -c:a aac '" + path.string() + "'";
        if (std::system(command.c_str()) != 0) throw std::runtime_error("ffmpeg could not make the movie");
        return path;
    }();
    return movie;
}

// The movie's video and sound as they are, without a video composition.
MoviePlayerItem itemOf(const std::filesystem::path& movie)
{
    MediaComposition composition;
    auto asset = MediaAsset::open(movie);
    if (!asset) throw std::runtime_error("the movie does not open");
    for (auto [id, type] : {std::pair(1, MediaType::video), std::pair(2, MediaType::audio)}) {
        composition.addTrack(type, id);
        const auto source = (*asset)->firstTrack(type);
        CompositionTrack* track = composition.track(id);
        const RationalTime length = std::min(seconds(2), source->timeRange.duration);
        if (!track->insertTimeRange({source->timeRange.start, length}, {movie, source->trackId, source->timeRange},
                                    seconds(0)))
            throw std::runtime_error("the movie does not compose");
        track->setNaturalSize({double(source->naturalWidth), double(source->naturalHeight)});
    }
    return {std::make_shared<CompositorComposition>(composition.immutableCopy()), nullptr, nullptr};
}

template <typename Condition>
void runUntil(Condition condition, double timeoutSeconds = 30)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (double(timer.elapsed()) > timeoutSeconds * 1000) throw std::runtime_error("the player did not answer");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(500);
    }
}

// The export benchmarks' recording as the editor previews it.
MoviePlayerItem recordingItem()
{
    using namespace bench::movie_export;
    static const auto compositor = [] {
        auto made = std::make_unique<MovieCompositor>(true);
        made->setSnapshotAttributes(look());
        made->setMovieAttributes(movie());
        made->updateTimeBounds();
        if (!made->update(inputs().content()) || !made->layout())
            throw std::runtime_error("the recording does not compose");
        return made;
    }();
    return {compositor->composition(), compositor->videoComposition(), compositor->audioMix()};
}

std::unique_ptr<CompositorPlayerEngine> readyEngine(bool recording = false)
{
    auto engine = std::make_unique<CompositorPlayerEngine>();
    engine->replaceItem(recording ? recordingItem() : itemOf(onsetMovie()));
    runUntil([&] { return engine->status() != MoviePlayerEngine::Status::unknown; });
    if (engine->status() != MoviePlayerEngine::Status::readyToPlay) throw std::runtime_error(engine->error());
    return engine;
}

void rewind(MoviePlayerEngine& engine)
{
    std::optional<bool> finished;
    engine.seek(seconds(0), true, [&](bool done) { finished = done; });
    runUntil([&] { return finished.has_value(); });
}

double largest(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }

double millisecondsOf(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

void BM_PlayStart(benchmark::State& state)
{
    auto engine = readyEngine(state.range(0) != 0);
    std::vector<double> play, pause, stall, firstMove;
    for (auto _ : state) {
        rewind(*engine);
        QElapsedTimer since;
        since.start();
        engine->play();
        play.push_back(millisecondsOf(since));
        std::optional<double> moved;
        double longest = 0;
        while (millisecondsOf(since) < 500) {
            QElapsedTimer pass;
            pass.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            longest = std::max(longest, millisecondsOf(pass));
            if (!moved && engine->currentTime() > seconds(0)) moved = millisecondsOf(since);
            QThread::usleep(500);
        }
        stall.push_back(longest);
        firstMove.push_back(moved.value_or(500));
        QElapsedTimer pausing;
        pausing.start();
        engine->pause();
        pause.push_back(millisecondsOf(pausing));
        state.SetIterationTime(play.back() / 1000);
    }
    state.counters["play_ms"] = median(play);
    state.counters["play_max_ms"] = largest(play);
    state.counters["pause_ms"] = median(pause);
    state.counters["pause_max_ms"] = largest(pause);
    state.counters["loop_pass_max_ms"] = largest(stall);
    state.counters["clock_moves_ms"] = median(firstMove);
}
BENCHMARK(BM_PlayStart)->Arg(0)->Arg(1)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_SoundOffset(benchmark::State& state)
{
    if (!soundServer() || !soundServer()->ready()) {
        state.SkipWithError("no sound server");
        return;
    }
    testing::SinkMonitorRecording monitor(*soundServer());
    runUntil([&] { return monitor.started(); });
    auto engine = readyEngine();
    std::vector<double> offsets;
    for (auto _ : state) {
        rewind(*engine);
        std::optional<double> frame30Shown;
        bool ended = false;
        MoviePlayerEngine::Callbacks callbacks;
        callbacks.frameShown = [&](const QImage& frame, RationalTime) {
            if (!frame30Shown && blockIndexOf(frame) >= 30) frame30Shown = testing::SinkMonitorRecording::seconds();
        };
        callbacks.playedToEnd = [&] { ended = true; };
        engine->setCallbacks(callbacks);
        const double started = testing::SinkMonitorRecording::seconds();
        engine->play();
        runUntil([&] { return ended; });
        // What the sink still held reaches the monitor.
        const double waitUntil = testing::SinkMonitorRecording::seconds() + 0.3;
        runUntil([&] { return testing::SinkMonitorRecording::seconds() > waitUntil; });
        const auto onset = monitor.onsetAfter(started);
        if (!frame30Shown || !onset) {
            state.SkipWithError("no tone reached the sink, or frame 30 was not shown");
            return;
        }
        offsets.push_back((*onset - *frame30Shown) * 1000);
        state.SetIterationTime(*onset - started);
    }
    std::vector<double> magnitudes;
    for (double offset : offsets) magnitudes.push_back(std::abs(offset));
    state.counters["offset_ms"] = median(offsets);
    state.counters["offset_abs_max_ms"] = largest(magnitudes);
    state.counters["frame_ms"] = 1000.0 / frameRate;
}
BENCHMARK(BM_SoundOffset)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace corvane

int main(int argc, char** argv)
{
    corvane::bench::OffscreenApplication application(argc, argv);
    // Qt connects to the sound server once a process: ours must be there first.
    corvane::soundServer().emplace();
    if (!corvane::soundServer()->ready()) std::fprintf(stderr, "no sound server: the movie plays without sound\n");
    const int result = corvane::bench::runQtBenchmarks(argc, argv);
    corvane::soundServer().reset();
    return result;
}
