#include "CorvaneCore/composition/CompositorPlayerEngine.h"
#include "CorvaneCore/composition/MovieCompositionHandles.h"
#include "CorvaneCore/composition/MovieCompositor.h"
#include "platform/media/CompositionFrameRenderer.h"
#include "platform/media/CompositionFrameSource.h"
#include "platform/media/FrameImage.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/PlayerEngine.h"
#include "platform/media/PlayerFrameWorker.h"
#include "platform/media/PlayerSoundOutput.h"

#include "tests/commons/CommonsTestSupport.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/PulseAudioServer.h"
#include "tests/support/SanitizerScaled.h"
#include "tests/support/SinkMonitorRecording.h"
#include "tests/support/TurnedMovie.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <iostream>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace corvane {
namespace {

using Status = MoviePlayerEngine::Status;
using testing::waitFor;

// The movies: 2 s at 30 fps of 320 × 240, a keyframe every 10 frames, each frame spelling its
// index as 8 blocks across the top half (white for a 1 bit, most significant on the left).
constexpr int playerFrameRate = 30;
constexpr int playerFrameCount = 60;
constexpr int playerWidth = 320;
constexpr int playerHeight = 240;
constexpr int waitMs = 30000;

RationalTime seconds(double value) { return RationalTime::fromSeconds(value, 600); }
RationalTime frameTime(double frame) { return RationalTime::fromSeconds(frame / playerFrameRate, 600); }

void runCommand(const std::string& commandLine) { ASSERT_EQ(std::system(commandLine.c_str()), 0) << commandLine; }
std::string inQuotes(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

int blockIndexOf(const QImage& image)
{
    int index = 0;
    for (int bit = 0; bit < 8; ++bit) index = index * 2 + (qRed(image.pixel(40 * bit + 20, 60)) > 128 ? 1 : 0);
    return index;
}

// Peak signal-to-noise ratio of the colour components of two RGBA pictures of one size.
double psnr(const QImage& a, const QImage& b)
{
    const QImage left = a.convertToFormat(QImage::Format_RGBA8888);
    const QImage right = b.convertToFormat(QImage::Format_RGBA8888);
    if (left.size() != right.size()) return 0;
    double sum = 0;
    for (int y = 0; y < left.height(); ++y) {
        const uchar* l = left.constScanLine(y);
        const uchar* r = right.constScanLine(y);
        for (int x = 0; x < left.width() * 4; ++x) {
            if (x % 4 == 3) continue;
            const double d = double(l[x]) - double(r[x]);
            sum += d * d;
        }
    }
    const double mse = sum / (double(left.width()) * left.height() * 3);
    return mse == 0 ? 100 : 10 * std::log10(255.0 * 255.0 / mse);
}

// A clock the test moves by hand.
class HandClock final : public MoviePlayerClock {
public:
    double seconds() const override { return now; }
    double now = 1000;
};

// What an engine told, in order.
struct EngineLog {
    std::vector<std::pair<QImage, RationalTime>> frames;
    std::vector<RationalTime> ticks;
    std::vector<float> rates;
    std::vector<Status> statuses;
    int ends = 0;

    MoviePlayerEngine::Callbacks callbacks()
    {
        return {.frameShown = [this](const QImage& frame, RationalTime time) { frames.emplace_back(frame, time); },
                .tick = [this](RationalTime time) { ticks.push_back(time); },
                .rateChanged = [this](float rate) { rates.push_back(rate); },
                .statusChanged = [this](Status status, const std::string&) { statuses.push_back(status); },
                .playedToEnd = [this] { ++ends; },
                .soundChanged = {}};
    }
};

class MoviePlayerEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new wren::test::TemporaryFolder;
        const std::string blocks =
            "geq=lum='if(lt(Y,120),255*mod(floor(N/pow(2,7-floor(X/40))),2),128)':cb=128:cr=128";
        runCommand("ffmpeg -v error -y -f lavfi -i \"color=c=gray:s=320x240:r=30:d=2,format=yuv420p," + blocks +
                   "\" -f lavfi -i sine=frequency=440:sample_rate=48000:duration=2 -map 0:v -map 1:a -c:v libx264 "
                   "-g 10 -keyint_min 10 -sc_threshold 0 -pix_fmt yuv420p -c:a aac " +
                   inQuotes(file("main.mov")));
        // The same pictures with silence until a tone starts at 1 s, on frame 30.
        runCommand("ffmpeg -v error -y -i " + inQuotes(file("main.mov")) +
                   " -f lavfi -i \"aevalsrc='if(gte(t,1),0.8*sin(2*PI*440*t),0)':s=48000:d=2\" -map 0:v -map 1:a "
                   "-c:v copy -c:a aac " + inQuotes(file("onset.mov")));
        runCommand("ffmpeg -v error -y -f lavfi -i testsrc=s=160x120:r=30:d=2 -c:v libx264 -g 10 -pix_fmt yuv420p " +
                   inQuotes(file("camera.mov")));
        // The movie cut in half: its index, at the end of a QuickTime file, is gone.
        const auto size = std::filesystem::file_size(file("main.mov"));
        std::filesystem::copy_file(file("main.mov"), file("cut.mov"));
        std::filesystem::resize_file(file("cut.mov"), size / 2);
        std::ofstream(file("text.mov")) << "not a movie\n";
        ASSERT_EQ(::mkfifo(file("pipe.mov").c_str(), 0600), 0);
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }

    static std::filesystem::path file(const std::string& name) { return *folder_ / name; }

    // The movie's video (track 1) and sound (track 2) as they are, without a video composition.
    static MoviePlayerItem tracksItem(const std::filesystem::path& movie)
    {
        MediaComposition composition;
        composition.addTrack(MediaType::video, 1);
        composition.addTrack(MediaType::audio, 2);
        CompositionTrack* video = composition.track(1);
        CompositionTrack* audio = composition.track(2);
        const TimeRange whole{seconds(0), seconds(2)};
        if (auto asset = MediaAsset::open(movie)) {
            for (auto [track, type] : {std::pair(video, MediaType::video), std::pair(audio, MediaType::audio)}) {
                const auto source = (*asset)->firstTrack(type);
                EXPECT_TRUE(source);
                EXPECT_TRUE(track->insertTimeRange({source->timeRange.start, std::min(seconds(2), source->timeRange.duration)},
                                                   {movie, source->trackId, source->timeRange}, seconds(0)));
                track->setNaturalSize({double(source->naturalWidth), double(source->naturalHeight)});
            }
        } else {
            // What cannot be opened now is read as if it could, as a stored document names it.
            EXPECT_TRUE(video->insertTimeRange(whole, {movie, 1, whole}, seconds(0)));
        }
        return {std::make_shared<CompositorComposition>(composition.immutableCopy()), nullptr, nullptr};
    }

    // The movie with the camera video in its bubble, through the editor's compositor.
    static std::unique_ptr<MovieCompositor> compositorOfMovieWithCamera()
    {
        auto compositor = std::make_unique<MovieCompositor>(false);
        compositor->setMovieAttributes(MovieAttributes{});
        SnapshotAttributes look;
        look.imageSize = "w=480,h=360";
        compositor->setSnapshotAttributes(look);
        MovieContent content(QUrl::fromLocalFile(QString::fromStdString(file("main.mov").string())), std::nullopt,
                             QUrl::fromLocalFile(QString::fromStdString(file("camera.mov").string())), std::nullopt);
        content.id = "PLAYER";
        EXPECT_TRUE(compositor->update(content));
        EXPECT_TRUE(compositor->updateVideoComposition());
        return compositor;
    }

    static MoviePlayerItem itemOf(const MovieCompositor& compositor)
    {
        return {compositor.composition(), compositor.videoComposition(), compositor.audioMix()};
    }

    // An engine with the item installed and its first frame shown.
    std::unique_ptr<CompositorPlayerEngine> readyEngine(MoviePlayerItem item,
                                                        std::shared_ptr<MoviePlayerClock> clock = nullptr)
    {
        auto engine = std::make_unique<CompositorPlayerEngine>(std::move(clock));
        engine->setCallbacks(log_.callbacks());
        engine->replaceItem(std::move(item));
        EXPECT_TRUE(waitFor([&] { return engine->status() != Status::unknown; }, waitMs));
        EXPECT_EQ(engine->status(), Status::readyToPlay) << engine->error();
        return engine;
    }

    template <typename Engine>
    static bool seekAndWait(Engine& engine, RationalTime time, bool exact = true)
    {
        std::optional<bool> finished;
        engine.seek(time, exact, [&](bool done) { finished = done; });
        return waitFor([&] { return finished.has_value(); }, waitMs) && *finished;
    }

    // The frame as ffmpeg itself decodes it, from every frame decoded once.
    static QImage decodedFrame(int index)
    {
        const auto raw = file("frames.rgba");
        if (!std::filesystem::exists(raw))
            runCommand("ffmpeg -v error -y -i " + inQuotes(file("main.mov")) + " -f rawvideo -pix_fmt rgba " + inQuotes(raw));
        std::ifstream input(raw, std::ios::binary);
        QImage image(playerWidth, playerHeight, QImage::Format_RGBA8888);
        input.seekg(std::streamoff(index) * image.sizeInBytes());
        input.read(reinterpret_cast<char*>(image.bits()), std::streamsize(image.sizeInBytes()));
        return image;
    }

    // The frame the export's renderer draws at the time.
    static QImage exportFrame(const MovieCompositor& compositor, RationalTime time)
    {
        const auto composition = std::dynamic_pointer_cast<const CompositorComposition>(compositor.composition());
        CompositionFrameRenderer renderer(composition->mediaComposition(),
                                          compositor.currentVideoComposition()->videoComposition());
        auto frame = renderer.start(time).get();
        if (!frame) return {};
        QImage image = imageFromFrame(**frame);
        image.reinterpretAsFormat(QImage::Format_RGBA8888_Premultiplied);
        return image;
    }

    // Moves the clock on and lets the engine's timer see it.
    static void advance(HandClock& clock, double by)
    {
        clock.now += by;
        testing::runEvents(40);
    }

    EngineLog log_;
    static inline wren::test::TemporaryFolder* folder_ = nullptr;
};

TEST_F(MoviePlayerEngineTest, ExactSeeksShowTheFrameDecodedAtTheirTime)
{
    auto engine = readyEngine(tracksItem(file("main.mov")));
    EXPECT_EQ(engine->duration(), seconds(2));
    EXPECT_EQ(engine->renderSize(), QSize(playerWidth, playerHeight));

    // In an order that jumps back as well as forward.
    const struct {
        const char* name;
        RationalTime time;
        int frame;
    } cases[] = {
        {"the last frame", frameTime(59), 59},
        {"the first frame", frameTime(0), 0},
        {"the frame before a keyframe", frameTime(19.5), 19},
        {"a keyframe", frameTime(20), 20},
        {"between two frames", frameTime(44.5), 44},
        {"the end", seconds(2), 59},
        {"back before a keyframe", frameTime(9.2), 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(seekAndWait(*engine, c.time));
        EXPECT_EQ(engine->currentTime(), c.time);
        ASSERT_TRUE(engine->currentFrame());
        EXPECT_EQ(blockIndexOf(*engine->currentFrame()), c.frame);
        EXPECT_GT(psnr(*engine->currentFrame(), decodedFrame(c.frame)), 35);
        EXPECT_EQ(log_.ticks.back(), c.time);
    }
}

TEST_F(MoviePlayerEngineTest, ShowsWhatTheExportDrawsThroughTheCompositorWithTheCameraBubble)
{
    const auto compositor = compositorOfMovieWithCamera();
    const auto instruction =
        CorvaneVideoCompositionInstruction::of(compositor->currentVideoComposition()->videoComposition().instructions.front());
    ASSERT_TRUE(instruction && instruction->videoCommentTrackId);
    auto clock = std::make_shared<HandClock>();
    auto engine = readyEngine(itemOf(*compositor), clock);

    for (const RationalTime time : {frameTime(0), frameTime(13.5), frameTime(40)}) {
        SCOPED_TRACE(time.seconds());
        ASSERT_TRUE(seekAndWait(*engine, time));
        const QImage expected = exportFrame(*compositor, time);
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(*engine->currentFrame(), expected);
    }

    // Another look draws the frame on screen again, at the same time.
    const QSize size = *engine->renderSize();
    std::size_t shown = log_.frames.size();
    engine->setVideoComposition(compositor->videoCompositionAt(wren::Size{240, 180}));
    ASSERT_TRUE(waitFor([&] { return log_.frames.size() > shown; }, waitMs));
    EXPECT_EQ(engine->currentTime(), frameTime(40));
    EXPECT_NE(engine->renderSize(), size);
    EXPECT_EQ(engine->currentFrame()->size(), engine->renderSize());
    shown = log_.frames.size();
    engine->setVideoComposition(compositor->videoComposition());
    ASSERT_TRUE(waitFor([&] { return log_.frames.size() > shown; }, waitMs));
    EXPECT_EQ(*engine->currentFrame(), exportFrame(*compositor, frameTime(40)));

    // And while it plays: each frame shown is the export's of its time.
    ASSERT_TRUE(seekAndWait(*engine, seconds(0)));
    log_.frames.clear();
    engine->play();
    for (int step = 0; step < 6; ++step) {
        shown = log_.frames.size();
        clock->now += engine->frameDuration()->seconds();
        ASSERT_TRUE(waitFor([&] { return log_.frames.size() > shown; }, waitMs));
    }
    engine->pause();
    for (const auto& [frame, time] : log_.frames) EXPECT_EQ(frame, exportFrame(*compositor, time)) << time.seconds();
}

// A new look of the same movie asks the source frames in another format: the readers stay where
// they are, so the frame on screen comes again without decoding (a request that may not decode,
// its stop asked before it starts, still gets it).
TEST_F(MoviePlayerEngineTest, AnotherFormatOfTheSourceFramesKeepsWhatWasDecoded)
{
    const auto compositor = compositorOfMovieWithCamera();
    const auto composition = std::dynamic_pointer_cast<const CompositorComposition>(compositor->composition());
    const std::vector<const CompositionTrack*> videos = composition->mediaComposition()->tracks(MediaType::video);
    ASSERT_FALSE(videos.empty());
    const TrackId track = videos.front()->trackId();
    std::stop_source stopped;
    stopped.request_stop();

    CompositionFrameSource source(composition->mediaComposition());
    ASSERT_FALSE(source.frame(track, frameTime(13.5), stopped.get_token())) << "a fresh source has to decode";
    ASSERT_TRUE(source.frame(track, frameTime(13.5)));
    source.setOutput(VideoOutputSettings{AV_PIX_FMT_BGRA});
    const auto again = source.frame(track, frameTime(13.5), stopped.get_token());
    ASSERT_TRUE(again && *again);
    EXPECT_EQ(AVPixelFormat((*again)->frame->format), AV_PIX_FMT_BGRA);
}

TEST_F(MoviePlayerEngineTest, PlayBeforeTheFirstFrameDoesNothing)
{
    CompositorPlayerEngine empty;
    empty.play();
    EXPECT_EQ(empty.rate(), 0);
    EXPECT_EQ(empty.duration(), RationalTime::indefinite());
    EXPECT_FALSE(empty.renderSize());

    CompositorPlayerEngine engine;
    engine.setCallbacks(log_.callbacks());
    engine.replaceItem(tracksItem(file("main.mov")));
    EXPECT_EQ(engine.status(), Status::unknown);
    engine.play();
    EXPECT_EQ(engine.rate(), 0);
    ASSERT_TRUE(waitFor([&] { return engine.status() == Status::readyToPlay; }, waitMs));
    EXPECT_TRUE(log_.rates.empty());
    engine.play();
    EXPECT_EQ(engine.rate(), 1);
    engine.pause();
    EXPECT_EQ(log_.rates, (std::vector<float>{1, 0}));
}

TEST_F(MoviePlayerEngineTest, TicksSixtyTimesASecondOfClockTime)
{
    auto clock = std::make_shared<HandClock>();
    auto engine = readyEngine(tracksItem(file("main.mov")), clock);
    engine->play();
    ASSERT_EQ(log_.ticks.size(), 1u); // the start
    for (int step = 1; step <= 60; ++step) {
        clock->now += 1.0 / 60;
        ASSERT_TRUE(waitFor([&] { return log_.ticks.size() == std::size_t(step) + 1; }, waitMs)) << step;
    }
    testing::runEvents(50); // no tick while the clock stands still
    EXPECT_EQ(log_.ticks.size(), 61u);
    EXPECT_NEAR(log_.ticks.back().seconds(), 1, 1e-9);
    for (std::size_t i = 1; i < log_.ticks.size(); ++i)
        EXPECT_NEAR((log_.ticks[i] - log_.ticks[i - 1]).seconds(), 1.0 / 60, 1.0 / 600) << i;
    engine->pause();
    EXPECT_EQ(log_.ticks.size(), 62u); // the stop
}

TEST_F(MoviePlayerEngineTest, PlaybackShowsFramesInOrderDropsTheLateOnesAndPausesAtTheEnd)
{
    auto clock = std::make_shared<HandClock>();
    auto engine = readyEngine(tracksItem(file("main.mov")), clock);
    ASSERT_TRUE(seekAndWait(*engine, frameTime(30)));
    log_.frames.clear();
    engine->play();
    // Frame by frame first, then a jump over nine frames, which are dropped.
    for (int step = 0; step < 5; ++step) {
        const std::size_t shown = log_.frames.size();
        clock->now += 1.0 / playerFrameRate;
        ASSERT_TRUE(waitFor([&] { return log_.frames.size() > shown; }, waitMs)) << step;
    }
    clock->now += 10.0 / playerFrameRate;
    ASSERT_TRUE(waitFor([&] { return blockIndexOf(log_.frames.back().first) == 45; }, waitMs));

    // Whatever was ready of the frames passed over may have been shown on the way, in order; the
    // rest were dropped.
    std::vector<int> indices;
    for (const auto& [frame, time] : log_.frames) {
        indices.push_back(blockIndexOf(frame));
        EXPECT_EQ(time, frameTime(indices.back()));
    }
    ASSERT_GE(indices.size(), 6u);
    EXPECT_EQ(std::vector<int>(indices.begin(), indices.begin() + 5), (std::vector<int>{31, 32, 33, 34, 35}));
    EXPECT_TRUE(std::is_sorted(indices.begin(), indices.end()) &&
                std::adjacent_find(indices.begin(), indices.end()) == indices.end());
    EXPECT_EQ(std::int64_t(indices.size()) + engine->statistics().framesDropped, 15); // frames 31 to 45
    EXPECT_GT(engine->statistics().framesDropped, 0);

    clock->now += 1;
    ASSERT_TRUE(waitFor([&] { return log_.ends == 1; }, waitMs));
    EXPECT_EQ(engine->rate(), 0);
    EXPECT_EQ(engine->currentTime(), seconds(2));
    EXPECT_EQ(log_.ticks.back(), seconds(2));
    EXPECT_EQ(log_.rates, (std::vector<float>{1, 0}));
    // Every frame of the grid after the start was shown or dropped.
    const auto statistics = engine->statistics();
    EXPECT_EQ(statistics.framesShown + statistics.framesDropped, 1 + 1 + 29); // first, seek, frames 31-59
    clock->now += 1;
    testing::runEvents(50);
    EXPECT_EQ(log_.ends, 1);
}

TEST_F(MoviePlayerEngineTest, ANewerSeekCompletesTheOlderWithFalse)
{
    auto engine = readyEngine(tracksItem(file("main.mov")));
    std::vector<std::pair<int, bool>> completions;
    engine->seek(frameTime(50), true, [&](bool done) { completions.emplace_back(1, done); });
    engine->seek(frameTime(5), false, [&](bool done) { completions.emplace_back(2, done); });
    EXPECT_EQ(completions, (std::vector<std::pair<int, bool>>{{1, false}}));
    ASSERT_TRUE(waitFor([&] { return completions.size() == 2; }, waitMs));
    EXPECT_EQ(completions.back(), std::pair(2, true));
    EXPECT_EQ(blockIndexOf(*engine->currentFrame()), 5);
    EXPECT_EQ(engine->currentTime(), frameTime(5));

    // A seek under way when the item goes is not finished either.
    std::optional<bool> replaced;
    engine->seek(frameTime(20), true, [&](bool done) { replaced = done; });
    engine->replaceItem(std::nullopt);
    EXPECT_EQ(replaced, false);
}

// An engine that goes while it plays leaves its worker to end on its own; the program's end can
// wait until every such worker has.
TEST_F(MoviePlayerEngineTest, TheWorkersOfEnginesThatWentCanBeWaitedFor)
{
    for (int engines = 0; engines < 3; ++engines) {
        auto engine = readyEngine(tracksItem(file("main.mov")));
        engine->play();
        testing::runEvents(30);
    }
    EXPECT_TRUE(PlayerFrameWorker::waitForRetiredWorkers(std::chrono::milliseconds(waitMs)));
}

// Whoever installs an item seeks to where it is shown at once: a seek to the frame the new item
// is already drawing waits for it rather than drawing it again; a seek elsewhere draws its own.
TEST_F(MoviePlayerEngineTest, ASeekToTheFrameANewItemDrawsWaitsForIt)
{
    const struct {
        const char* name;
        RationalTime time;
        int frame;
        std::size_t framesShown;
    } cases[] = {
        {"its start", RationalTime::zero(), 0, 1},
        {"another frame", frameTime(5), 5, 2}, // the start, drawn already, is shown on the way
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineLog log;
        CompositorPlayerEngine engine(nullptr);
        engine.setCallbacks(log.callbacks());
        engine.replaceItem(tracksItem(file("main.mov")));
        // The worker has taken up the first frame when the seek comes (the events that would show
        // it wait).
        std::this_thread::sleep_for(testing::sanitizerScaled(std::chrono::milliseconds(50)));
        std::optional<bool> finished;
        engine.seek(c.time, true, [&](bool done) { finished = done; });
        ASSERT_TRUE(waitFor([&] { return finished.has_value(); }, waitMs));
        EXPECT_TRUE(*finished);
        testing::runEvents(50);
        EXPECT_EQ(engine.status(), Status::readyToPlay);
        ASSERT_EQ(log.frames.size(), c.framesShown);
        EXPECT_EQ(blockIndexOf(log.frames.back().first), c.frame);
        EXPECT_EQ(log.ticks, std::vector<RationalTime>{c.time});
    }
}

// Seeks that follow each other faster than frames are decoded give up their decodes part-way:
// every frame shown on the way is the whole frame at one of the times asked, never one the
// decoder passed through, and only the last seek finishes.
TEST_F(MoviePlayerEngineTest, SupersededSeeksShowOnlyFramesAtTheirOwnTimes)
{
    auto engine = readyEngine(tracksItem(file("main.mov")));
    log_.frames.clear();
    const int targets[] = {59, 3, 48, 19, 9, 57, 28, 38, 1, 44};
    std::vector<std::optional<bool>> finished(std::size(targets));
    for (std::size_t i = 0; i < std::size(targets); ++i)
        engine->seek(frameTime(targets[i]), true, [&finished, i](bool done) { finished[i] = done; });
    ASSERT_TRUE(waitFor([&] { return finished.back().has_value(); }, waitMs));
    EXPECT_EQ(finished.back(), true);
    for (std::size_t i = 0; i + 1 < finished.size(); ++i) EXPECT_EQ(finished[i], false) << i;
    ASSERT_FALSE(log_.frames.empty());
    for (const auto& [image, time] : log_.frames) {
        const int shown = blockIndexOf(image);
        EXPECT_NE(std::find(std::begin(targets), std::end(targets), shown), std::end(targets)) << shown;
        EXPECT_EQ(time, frameTime(shown));
    }
    EXPECT_EQ(blockIndexOf(*engine->currentFrame()), targets[std::size(targets) - 1]);
}

TEST_F(MoviePlayerEngineTest, ItemsThatCannotBeReadFailWithoutHanging)
{
    for (const char* name : {"missing.mov", "cut.mov", "text.mov", "pipe.mov"}) {
        SCOPED_TRACE(name);
        EngineLog log;
        CompositorPlayerEngine engine;
        engine.setCallbacks(log.callbacks());
        engine.replaceItem(tracksItem(file(name)));
        ASSERT_TRUE(waitFor([&] { return engine.status() != Status::unknown; }, waitMs));
        EXPECT_EQ(engine.status(), Status::failed);
        EXPECT_FALSE(engine.error().empty());
        EXPECT_EQ(log.statuses, std::vector<Status>{Status::failed});
        engine.play();
        EXPECT_EQ(engine.rate(), 0);
        std::optional<bool> finished;
        engine.seek(seconds(1), true, [&](bool done) { finished = done; });
        EXPECT_EQ(finished, false);
    }
}

// A sound output that plays in step with the steady clock, or fails from its start as a sound
// server that went away does.
class FakeSoundOutput final : public PlayerSoundOutput {
public:
    // A stalled device plays nothing and reports nothing wrong.
    // A device that starts late hands its first buffer over at once, then plays nothing for
    // `lateSeconds`, as a new stream waits for its sink's next period.
    enum class Kind { plays, startsLate, fails, stalls };
    static constexpr double firstBuffer = 0.15;
    static constexpr double lateSeconds = 2.5;
    explicit FakeSoundOutput(Kind kind) : kind_(kind) {}
    void start(double, float) override { startedAt_ = clock_.seconds(); }
    void stop() override { startedAt_.reset(); }
    void setVolume(float) override {}
    double playedSeconds() const override
    {
        if (!startedAt_) return 0;
        const double since = clock_.seconds() - *startedAt_;
        if (kind_ == Kind::plays) return since;
        if (kind_ == Kind::startsLate) return since < lateSeconds ? std::min(since, firstBuffer) : since - lateSeconds + firstBuffer;
        return 0;
    }
    bool failed() const override { return kind_ == Kind::fails; }

private:
    SteadyPlayerClock clock_;
    Kind kind_;
    std::optional<double> startedAt_;
};

// A sound server that is away, then back: the first play goes on without sound and says so, the
// next one opens the sound again and the notice goes.
TEST_F(MoviePlayerEngineTest, SoundLostIsToldAndOpenedAgainOnTheNextPlay)
{
    using Kind = FakeSoundOutput::Kind;
    for (const Kind away : {Kind::fails, Kind::stalls}) {
        SCOPED_TRACE(away == Kind::fails ? "a device that fails" : "a device that stalls");
        int made = 0;
        bool serverBack = false;
        PlayerEngine engine(nullptr, {}, [&](std::shared_ptr<const MediaComposition>, std::optional<AudioMix>) {
            ++made;
            return std::make_unique<FakeSoundOutput>(serverBack ? Kind::plays : away);
        });
        std::vector<std::string> told;
        PlayerCallbacks callbacks;
        callbacks.soundChanged = [&](const std::string& problem) { told.push_back(problem); };
        engine.setCallbacks(callbacks);
        const auto tracks = std::dynamic_pointer_cast<const CompositorComposition>(tracksItem(file("main.mov")).composition);
        engine.replaceItem(PlayerItem{tracks->mediaComposition(), std::nullopt, std::nullopt});
        ASSERT_TRUE(waitFor([&] { return engine.status() == Status::readyToPlay; }, waitMs));

        engine.play();
        ASSERT_TRUE(waitFor([&] { return !engine.soundProblem().empty(); }, waitMs));
        EXPECT_EQ(engine.soundProblem(), "No sound output is available: the movie plays without sound.");
        EXPECT_EQ(engine.rate(), 1) << "the picture plays on";
        const RationalTime noticed = engine.currentTime();
        ASSERT_TRUE(waitFor([&] { return engine.currentTime() > noticed; }, waitMs));
        engine.pause();

        serverBack = true;
        ASSERT_TRUE(seekAndWait(engine, seconds(0)));
        engine.play();
        ASSERT_TRUE(waitFor([&] { return engine.soundProblem().empty(); }, waitMs));
        EXPECT_EQ(made, 2);
        EXPECT_EQ(told, (std::vector<std::string>{"No sound output is available: the movie plays without sound.", ""}));
        engine.pause();
    }
}

// A device that takes a few seconds to start playing after its first buffer is waited for: the
// sound is kept, and nothing is told.
TEST_F(MoviePlayerEngineTest, ASoundDeviceSlowToStartIsWaitedFor)
{
    int made = 0;
    PlayerEngine engine(nullptr, {}, [&](std::shared_ptr<const MediaComposition>, std::optional<AudioMix>) {
        ++made;
        return std::make_unique<FakeSoundOutput>(FakeSoundOutput::Kind::startsLate);
    });
    std::vector<std::string> told;
    PlayerCallbacks callbacks;
    callbacks.soundChanged = [&](const std::string& problem) { told.push_back(problem); };
    engine.setCallbacks(callbacks);
    const auto tracks = std::dynamic_pointer_cast<const CompositorComposition>(tracksItem(file("main.mov")).composition);
    engine.replaceItem(PlayerItem{tracks->mediaComposition(), std::nullopt, std::nullopt});
    ASSERT_TRUE(waitFor([&] { return engine.status() == Status::readyToPlay; }, waitMs));

    engine.play();
    ASSERT_TRUE(waitFor([&] { return engine.currentTime() >= seconds(0.5); }, waitMs));
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(told.empty()) << told.front();
    engine.pause();
}

// The movie of the player's tests, each frame big enough (some 20 KB) that reading runs well
// ahead of what the reader holds: a damaged stretch or an emptied file is met during playback.
std::filesystem::path busyMovie(const std::filesystem::path& movie)
{
    if (std::filesystem::exists(movie)) return movie;
    const std::string blocks = "geq=lum='if(lt(Y,120),255*mod(floor(N/pow(2,7-floor(X/40))),2),lum(X,Y))':"
                               "cb='if(lt(Y,60),128,cb(X,Y))':cr='if(lt(Y,60),128,cr(X,Y))'";
    runCommand("ffmpeg -v error -y -f lavfi -i \"testsrc2=s=320x240:r=30:d=2,format=yuv420p," + blocks +
               "\" -f lavfi -i sine=frequency=440:sample_rate=48000:duration=2 -map 0:v -map 1:a -c:v mpeg4 -q:v 1 "
               "-g 10 -c:a aac " + inQuotes(movie));
    return movie;
}

// Playback that meets a damaged stretch stops with the decoder's message; a seek back to an intact
// time reads again, and the movie plays from there.
TEST_F(MoviePlayerEngineTest, ASeekAfterADamagedStretchPlaysAgain)
{
    const auto movie = file("damaged.mov");
    std::filesystem::copy_file(busyMovie(file("busy.mov")), movie, std::filesystem::copy_options::overwrite_existing);
    {
        std::fstream out(movie, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(std::streamoff(std::filesystem::file_size(movie) / 2));
        std::string garbage(64 * 1024, '\0');
        std::uint32_t state = 47;
        for (char& byte : garbage) byte = char((state = state * 1664525u + 1013904223u) >> 24);
        out.write(garbage.data(), std::streamsize(garbage.size()));
    }
    auto engine = readyEngine(tracksItem(movie));
    engine->play();
    ASSERT_TRUE(waitFor([&] { return engine->status() == Status::failed || log_.ends == 1; }, waitMs));
    ASSERT_EQ(engine->status(), Status::failed) << "the damaged stretch played through";
    EXPECT_EQ(engine->rate(), 0);
    EXPECT_FALSE(engine->error().empty());

    ASSERT_TRUE(seekAndWait(*engine, frameTime(6)));
    EXPECT_EQ(engine->status(), Status::readyToPlay);
    EXPECT_TRUE(engine->error().empty());
    EXPECT_EQ(blockIndexOf(*engine->currentFrame()), 6);
    EXPECT_EQ(log_.statuses, (std::vector<Status>{Status::readyToPlay, Status::failed, Status::readyToPlay}));
    const auto shown = log_.frames.size();
    engine->play();
    EXPECT_EQ(engine->rate(), 1);
    ASSERT_TRUE(waitFor([&] { return log_.frames.size() > shown + 3; }, waitMs));
    engine->pause();
}

// A movie emptied while it plays stops with a message, rather than freezing on its last frame.
TEST_F(MoviePlayerEngineTest, AMovieEmptiedWhileItPlaysStopsWithAMessage)
{
    const auto movie = file("emptied.mov");
    std::filesystem::copy_file(busyMovie(file("busy.mov")), movie, std::filesystem::copy_options::overwrite_existing);
    auto engine = readyEngine(tracksItem(movie));
    engine->play();
    ASSERT_TRUE(waitFor([&] { return engine->currentTime() >= seconds(0.3); }, waitMs));
    std::filesystem::resize_file(movie, 0);
    ASSERT_TRUE(waitFor([&] { return engine->status() == Status::failed || log_.ends == 1; }, waitMs));
    EXPECT_EQ(engine->status(), Status::failed) << "played to the end of an empty file";
    // Shorter than when it was opened, or no movie at all any more, whichever frame tells first.
    EXPECT_TRUE(engine->error() == "The media file became shorter while it was read." ||
                engine->error() == "The media file could not be opened.")
        << engine->error();
    EXPECT_EQ(engine->rate(), 0);
}

// A clip tagged to be shown a quarter turn clockwise plays upright.
TEST_F(MoviePlayerEngineTest, ATurnedClipPlaysUpright)
{
    ASSERT_TRUE(testing::writeTurnedMovie(file("turned.mov")));
    auto engine = readyEngine(tracksItem(file("turned.mov")));
    EXPECT_EQ(engine->renderSize(), QSize(testing::turnedCodedHeight, testing::turnedCodedWidth));
    ASSERT_TRUE(seekAndWait(*engine, seconds(0.5)));
    const QImage frame = *engine->currentFrame();
    ASSERT_EQ(frame.size(), QSize(testing::turnedCodedHeight, testing::turnedCodedWidth));
    EXPECT_GT(qBlue(frame.pixel(16, 4)), 200) << "the coded left edge is on top";
    EXPECT_GT(qRed(frame.pixel(16, 48)), 200);
}

using MonitorRecording = testing::SinkMonitorRecording;

// Qt connects to the sound server once a process: the test runs in a child of its own, whose
// first sound server is the test's.
constexpr const char* soundChildVariable = "CORVANE_PLAYER_SOUND_CHILD";
class MoviePlayerEngineSoundChild : public MoviePlayerEngineTest {};

TEST_F(MoviePlayerEngineTest, TheSoundPlaysInStepAndNeverHoldsThePicture)
{
    for (const char* child : {"TheSoundReachesTheSinkInStepWithThePicture", "AServerThatDoesNotAnswerHoldsNothing",
                              "AServerStartedLateOrAgainIsHeardFromTheNextPlay",
                              "AServerRestartedWhileHeardIsHeardAgainFromTheNextPlayOfEveryMovie"}) {
        SCOPED_TRACE(child);
        QProcess process;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(soundChildVariable, "1");
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QCoreApplication::applicationFilePath(),
                      {QString("--gtest_filter=MoviePlayerEngineSoundChild.") + child});
        // A child whose tests are done may still hang on leaving: Qt Multimedia's library
        // finalizer waits for a device query that a hung sound server holds forever. The program
        // itself never runs the finalizers (it leaves with _Exit), so only the test's own outcome
        // counts here.
        const bool finished = process.waitForFinished(waitMs * 2);
        const QByteArray output = process.readAll();
        ASSERT_TRUE(output.contains("[==========] 1 test from 1 test suite ran.")) << output.toStdString();
        if (!finished) process.kill();
        EXPECT_TRUE((!finished || process.exitCode() == 0) && output.contains("[  PASSED  ] 1 test"))
            << output.toStdString();
        if (output.contains("tone onset")) std::cout << output.mid(output.indexOf("tone onset")).left(60).toStdString() << std::endl;
    }
}

TEST_F(MoviePlayerEngineSoundChild, TheSoundReachesTheSinkInStepWithThePicture)
{
    if (!qEnvironmentVariableIsSet(soundChildVariable)) GTEST_SKIP() << "run by MoviePlayerEngineTest";
    testing::PulseAudioServer server;
    ASSERT_TRUE(server.ready()) << server.log().toStdString();
    MonitorRecording monitor(server);
    ASSERT_TRUE(waitFor([&] { return monitor.started(); }, waitMs));

    auto engine = readyEngine(tracksItem(file("onset.mov")));
    std::optional<double> frame30Shown;
    auto callbacks = log_.callbacks();
    callbacks.frameShown = [&](const QImage& frame, RationalTime) {
        if (!frame30Shown && blockIndexOf(frame) >= 30) frame30Shown = MonitorRecording::seconds();
    };
    engine->setCallbacks(callbacks);
    const double started = MonitorRecording::seconds();
    engine->play();
    ASSERT_TRUE(waitFor([&] { return log_.ends == 1; }, waitMs));
    testing::runEvents(300); // what the sink still held reaches the monitor
    ASSERT_TRUE(frame30Shown);
    const auto onset = monitor.onsetAfter(started);
    ASSERT_TRUE(onset) << "no tone reached the sink";
    // Within three frames of the picture either way (the frame may be shown a little late on a
    // busy machine; a clock that ran on the sound handed over, not heard, is off by the sink's
    // whole buffer).
    EXPECT_NEAR(*onset - *frame30Shown, 0, 3.0 / playerFrameRate);
    std::cout << "tone onset minus frame shown: " << (*onset - *frame30Shown) * 1000 << " ms" << std::endl;

    // Nothing the sink held at a pause is heard after it: the silence played from the start after
    // a pause in the tone stays silent until the tone's own time.
    ASSERT_TRUE(seekAndWait(*engine, seconds(1.2)));
    engine->play();
    testing::runEvents(400);
    engine->pause();
    const double paused = MonitorRecording::seconds();
    ASSERT_TRUE(seekAndWait(*engine, seconds(0)));
    const double replayed = MonitorRecording::seconds();
    engine->play();
    ASSERT_TRUE(waitFor([&] { return engine->currentTime() >= seconds(1.3); }, waitMs));
    engine->pause();
    testing::runEvents(300);
    // What the device itself already played out at the pause may still reach the monitor.
    const auto heard = monitor.onsetAfter(paused + 0.1);
    ASSERT_TRUE(heard) << "the tone played after the replay reached its time";
    EXPECT_GT(*heard - replayed, 0.7) << "the tone from before the pause was heard after it";

    // A sound server that goes away mid-play leaves the picture playing to the end.
    ASSERT_TRUE(seekAndWait(*engine, seconds(0)));
    engine->play();
    testing::runEvents(300);
    server.kill();
    ASSERT_TRUE(waitFor([&] { return log_.ends == 2; }, waitMs));
    EXPECT_EQ(engine->currentTime(), seconds(2));
}

// No sound server at the first Play, then one started late, then that one gone mid-play and
// another started: each Play after the server came is heard through it, and the notice that
// there is no sound comes and goes with the server.
TEST_F(MoviePlayerEngineSoundChild, AServerStartedLateOrAgainIsHeardFromTheNextPlay)
{
    if (!qEnvironmentVariableIsSet(soundChildVariable)) GTEST_SKIP() << "run by MoviePlayerEngineTest";
    const QTemporaryDir nowhere;
    ::setenv("PULSE_SERVER", ("unix:" + nowhere.filePath("none")).toUtf8().constData(), 1);
    auto engine = readyEngine(tracksItem(file("onset.mov")));
    const std::string noSound = "No sound output is available: the movie plays without sound.";
    engine->play();
    ASSERT_TRUE(waitFor([&] { return log_.ends == 1; }, waitMs));
    EXPECT_EQ(engine->soundProblem(), noSound);

    const auto heardThrough = [&](testing::PulseAudioServer& server, int ends) {
        SCOPED_TRACE(ends);
        ASSERT_TRUE(server.ready()) << server.log().toStdString();
        MonitorRecording monitor(server);
        ASSERT_TRUE(waitFor([&] { return monitor.started(); }, waitMs));
        ASSERT_TRUE(seekAndWait(*engine, seconds(0)));
        const double started = MonitorRecording::seconds();
        engine->play();
        ASSERT_TRUE(waitFor([&] { return log_.ends == ends; }, waitMs));
        testing::runEvents(300);
        EXPECT_TRUE(monitor.onsetAfter(started)) << "no tone reached the sink";
        EXPECT_EQ(engine->soundProblem(), "");
    };
    testing::PulseAudioServer late;
    heardThrough(late, 2);

    ASSERT_TRUE(seekAndWait(*engine, seconds(0)));
    engine->play();
    testing::runEvents(300);
    late.kill();
    ASSERT_TRUE(waitFor([&] { return log_.ends == 3; }, waitMs));
    EXPECT_EQ(engine->soundProblem(), noSound);
    testing::PulseAudioServer again;
    heardThrough(again, 4);
}

// A sound server that Qt's sink reached, killed while a movie plays and started again on the same
// socket, as a user restarts it: the next Play of that movie, and the first of another, each get a
// stream of the new server and are heard through it; the notice goes.
TEST_F(MoviePlayerEngineSoundChild, AServerRestartedWhileHeardIsHeardAgainFromTheNextPlayOfEveryMovie)
{
    if (!qEnvironmentVariableIsSet(soundChildVariable)) GTEST_SKIP() << "run by MoviePlayerEngineTest";
    testing::PulseAudioServer server;
    ASSERT_TRUE(server.ready()) << server.log().toStdString();
    auto engine = readyEngine(tracksItem(file("onset.mov")));
    const std::string noSound = "No sound output is available: the movie plays without sound.";
    const auto hasStream = [&] { return !server.pactl({"list", "short", "sink-inputs"}).value_or("").trimmed().isEmpty(); };
    // Plays the movie from its start to its end; whether the server had a stream of it meanwhile
    // and its monitor heard the tone.
    const auto heard = [&](CompositorPlayerEngine& player, int ends) {
        SCOPED_TRACE(ends);
        MonitorRecording monitor(server);
        EXPECT_TRUE(waitFor([&] { return monitor.started(); }, waitMs));
        EXPECT_TRUE(seekAndWait(player, seconds(0)));
        const double started = MonitorRecording::seconds();
        player.play();
        bool streamed = false;
        EXPECT_TRUE(waitFor([&] { return (streamed = streamed || hasStream()), log_.ends == ends; }, waitMs));
        testing::runEvents(300);
        EXPECT_TRUE(streamed) << "the server had no stream of the movie";
        EXPECT_TRUE(monitor.onsetAfter(started)) << "no tone reached the sink";
        EXPECT_EQ(player.soundProblem(), "");
    };
    heard(*engine, 1);
    // Restarted between two Plays, with nothing playing.
    ASSERT_TRUE(server.restart()) << server.log().toStdString();
    heard(*engine, 2);

    // Restarted while the movie plays: that Play goes on without sound and says so.
    ASSERT_TRUE(seekAndWait(*engine, seconds(0)));
    engine->play();
    ASSERT_TRUE(waitFor(hasStream, waitMs));
    ASSERT_TRUE(server.restart()) << server.log().toStdString();
    ASSERT_TRUE(waitFor([&] { return log_.ends == 3; }, waitMs));
    EXPECT_EQ(engine->soundProblem(), noSound);
    heard(*engine, 4);
    heard(*engine, 5);
    log_ = {};
    auto another = readyEngine(tracksItem(file("onset.mov")));
    heard(*another, 1);
}

// A sound server that stops answering (hung, or stopped in a debugger) holds neither the GUI
// thread nor the picture, which plays on on the steady clock.
TEST_F(MoviePlayerEngineSoundChild, AServerThatDoesNotAnswerHoldsNothing)
{
    if (!qEnvironmentVariableIsSet(soundChildVariable)) GTEST_SKIP() << "run by MoviePlayerEngineTest";
    testing::PulseAudioServer server;
    ASSERT_TRUE(server.ready()) << server.log().toStdString();
    auto engine = readyEngine(tracksItem(file("main.mov")));
    server.pause();
    // Should the player wait for the server after all, the test fails instead of hanging.
    std::atomic<bool> done = false;
    std::thread wakeUp([&done, pid = server.processId()] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::kill(pid_t(pid), SIGCONT);
    });
    const auto started = std::chrono::steady_clock::now();
    engine->play();
    const auto played = std::chrono::steady_clock::now();
    EXPECT_TRUE(waitFor([&] { return log_.ends == 1; }, waitMs));
    EXPECT_LT(played - started, testing::sanitizerScaled(std::chrono::milliseconds(100)));
    EXPECT_EQ(engine->currentTime(), seconds(2));
    // Playing again, and dropping the player, does not wait for the server either.
    ASSERT_TRUE(seekAndWait(*engine, seconds(1.5)));
    const auto again = std::chrono::steady_clock::now();
    engine->play();
    engine->pause();
    engine.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - again, testing::sanitizerScaled(std::chrono::milliseconds(100)));
    done = true;
    wakeUp.join();
}

} // namespace
} // namespace corvane
