#include "CorvaneCore/composition/GIFFileExporter.h"
#include "CorvaneCore/snapshot/AnimatedSnapshotFactory.h"
#include "CorvaneCore/snapshot/AnimatedSnapshotFactoryExportType.h"
#include "CorvaneCore/snapshot/AnimationParameters.h"

#include "tests/core/ExporterTestSupport.h"
#include "tests/core/SnapshotBuildFakes.h"
#include "tests/platform/MediaDecoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvane {
namespace {

using testing::CapturedLog;
using testing::FakeStillRenderer;
using testing::sequenceError;

constexpr int badAnimationParam = 4;
constexpr int cannotCreateOutput = 5;
constexpr int userCancel = 6;

// What the recording exporter below was asked; its result is "frames" as data.
struct ExporterRecord {
    int made = 0;
    std::int64_t framerate = 0;
    std::int64_t numberOfImages = 0;
    RationalTime maxTime;
    std::int32_t timeScale = 0;
    wren::Size size;
    bool begun = false;
    bool finished = false;
    std::vector<RationalTime> times;
};
ExporterRecord record;

class RecordingExporter final : public ExportProtocol {
public:
    RecordingExporter(std::int64_t framerate, std::int64_t numberOfImages, RationalTime maxTime,
                      std::int32_t timeScale, wren::Size videoSize)
    {
        record = {1, framerate, numberOfImages, maxTime, timeScale, videoSize, false, false, {}};
    }
    std::expected<void, CorvaneErrors> begin() override
    {
        record.begun = true;
        return {};
    }
    std::expected<void, CorvaneErrors> finish() override
    {
        record.finished = true;
        return {};
    }
    std::expected<void, CorvaneErrors> add(const Raster&, RationalTime time) override
    {
        record.times.push_back(time);
        return {};
    }
    std::optional<QByteArray> resultData() const override { return QByteArray("frames"); }
    std::optional<std::filesystem::path> resultUrl() const override { return std::nullopt; }
};

class AnimatedSnapshotFactoryTest : public testing::TemporaryFolderTest {
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        record = {};
    }

    AnimatedSnapshotFactory makeFactory(double duration, double frameRate, SnapshotAttributes attributes = {})
    {
        AnimationAttributes animation;
        animation.duration = duration;
        animation.frameRate = frameRate;
        return AnimatedSnapshotFactory(renderer, std::move(attributes), animation);
    }

    // A sequence into the recording exporter whose frames are the fake renderer's.
    std::optional<AnimatedSnapshotFactory::SequenceResult> run(AnimatedSnapshotFactory& factory)
    {
        return factory.createAnimatedSnapshot(
            factory.animationAttributes(), &makeExporter<RecordingExporter>, {},
            [this](RationalTime time) { return renderer->render({}, QString("x"), time); },
            AnimatedSnapshotFactory::ResultKind::data);
    }

    std::shared_ptr<FakeStillRenderer> renderer = std::make_shared<FakeStillRenderer>();
    CapturedLog log;
};

struct TimingCase {
    double duration;
    double frameRate;
    std::int64_t framesPerSecond;
    std::int64_t frameCount;
    std::int64_t frameStep;
};

// Frames sit at whole multiples of the truncated step on the time scale 600, so the total can fall
// a little short of the duration (7 per second: 595/600).
TEST_F(AnimatedSnapshotFactoryTest, FramesAtTheirTimes)
{
    const TimingCase cases[] = {
        {2, 30, 30, 60, 20}, {1, 29.97, 29, 29, 20}, {1, 7, 7, 7, 85}, {0.5, 24, 24, 12, 25}, {1, 600, 600, 600, 1},
        {1.5, 10, 10, 15, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.frameRate) + " fps for " + ::testing::PrintToString(c.duration) + " s");
        renderer = std::make_shared<FakeStillRenderer>();
        auto factory = makeFactory(c.duration, c.frameRate);
        const auto result = run(factory);
        ASSERT_TRUE(result);
        EXPECT_EQ(std::get<QByteArray>(*result), QByteArray("frames"));
        EXPECT_EQ(record.framerate, c.framesPerSecond);
        EXPECT_EQ(record.numberOfImages, c.frameCount);
        EXPECT_EQ(record.maxTime, RationalTime(c.frameCount * c.frameStep, 600));
        EXPECT_EQ(record.timeScale, 600);
        EXPECT_TRUE(record.finished);
        ASSERT_EQ(record.times.size(), std::size_t(c.frameCount));
        for (std::int64_t i = 0; i < c.frameCount; ++i)
            ASSERT_EQ(record.times[std::size_t(i)], RationalTime(i * c.frameStep, 600)) << i;
        ASSERT_EQ(renderer->calls().size(), std::size_t(c.frameCount));
        EXPECT_EQ(renderer->calls().back().time, RationalTime((c.frameCount - 1) * c.frameStep, 600));
        EXPECT_FLOAT_EQ(factory.progress(), 1.0f);
    }
}

// Rates that give no whole frame per second (or step 0 above 600) and durations that give no
// frame are refused before any exporter exists or anything is rendered.
TEST_F(AnimatedSnapshotFactoryTest, RefusesBadParametersFirst)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const std::pair<double, double> cases[] = {
        {1, 0.5}, {1, 0}, {1, -5}, {1, 601}, {1, 1000}, {1, nan}, {1, infinity},
        {-1, 30}, {0, 30}, {nan, 30}, {infinity, 30}, {0.01, 30}, {1e300, 30},
    };
    for (const auto& [duration, frameRate] : cases) {
        SCOPED_TRACE(::testing::PrintToString(frameRate) + " fps for " + ::testing::PrintToString(duration) + " s");
        CapturedLog entries;
        record = {};
        auto factory = makeFactory(duration, frameRate);
        EXPECT_FALSE(run(factory));
        EXPECT_EQ(record.made, 0);
        EXPECT_TRUE(renderer->calls().empty());
        EXPECT_EQ(factory.progress(), 0.0f);
        EXPECT_EQ(entries.errors(), std::vector{sequenceError(badAnimationParam)});
    }
}

// A cancel set before the sequence starts stops it before its first frame; one set during a frame
// (the last one included) stops it after that frame. Either way the exporter is never finished.
TEST_F(AnimatedSnapshotFactoryTest, CancelStopsBeforeTheNextStep)
{
    {
        auto factory = makeFactory(1, 10);
        factory.setCancelBuild(true);
        EXPECT_FALSE(run(factory));
        EXPECT_EQ(record.made, 0);
        EXPECT_TRUE(renderer->calls().empty());
        EXPECT_EQ(factory.progress(), 0.0f);
        EXPECT_EQ(log.infos(), std::vector<std::string>{"image sequence was cancelled by the user"});
        EXPECT_EQ(log.errors(), std::vector{sequenceError(userCancel)});
    }
    for (const int cancelAt : {2, 9}) {
        SCOPED_TRACE(cancelAt);
        record = {};
        auto factory = makeFactory(1, 10);
        renderer = std::make_shared<FakeStillRenderer>();
        renderer->onRender = [&](int index) {
            if (index == cancelAt) factory.setCancelBuild(true);
        };
        EXPECT_FALSE(run(factory));
        EXPECT_EQ(renderer->calls().size(), std::size_t(cancelAt + 1));
        EXPECT_EQ(record.times.size(), std::size_t(cancelAt + 1));
        EXPECT_FALSE(record.finished);
        EXPECT_FLOAT_EQ(factory.progress(), float(cancelAt + 1) / 10);
    }
}

// Frames that cannot be rendered are skipped and counted; a sequence that adds none is an error,
// not an empty file.
TEST_F(AnimatedSnapshotFactoryTest, SkipsFailedFramesButNeverGivesAnEmptySequence)
{
    renderer->failAt = [](int index) { return index % 2 == 1; };
    auto some = makeFactory(1, 10);
    EXPECT_TRUE(run(some));
    EXPECT_EQ(record.times.size(), 5u);
    EXPECT_EQ(record.times[1], RationalTime(120, 600));

    renderer->failAll = true;
    auto none = makeFactory(1, 10);
    EXPECT_FALSE(run(none));
    EXPECT_FALSE(record.finished);
    EXPECT_FLOAT_EQ(none.progress(), 1.0f);
    EXPECT_EQ(log.errors(), std::vector{sequenceError(cannotCreateOutput)});
}

// Code frames never show the overlay; picture frames keep the attributes as they are. The GIF and
// the animated PNG decode back to one frame per frame time, each one frame period long.
TEST_F(AnimatedSnapshotFactoryTest, GifAndApngOfStills)
{
    SnapshotAttributes attributes;
    attributes.drawOverlay = true;
    for (const bool gif : {true, false}) {
        SCOPED_TRACE(gif ? "gif" : "apng");
        renderer = std::make_shared<FakeStillRenderer>();
        auto factory = makeFactory(1, 10, attributes);
        const StillContent content = gif ? StillContent(QString("int main() {}")) : StillContent(testing::colorFrame(0));
        const auto data = gif ? factory.gif(content) : factory.apng(content);
        ASSERT_TRUE(data);
        const std::vector<std::uint8_t> bytes(data->begin(), data->end());
        const auto media = testing::decodeMedia(bytes, {{"min_delay", "0"}});
        ASSERT_TRUE(media);
        ASSERT_EQ(media->frames.size(), 10u);
        EXPECT_EQ(media->width, testing::frameWidth);
        EXPECT_NEAR(double(media->totalDuration()) * av_q2d(media->timeBase), 1.0, 1e-4);
        for (std::size_t i = 0; i < 10; ++i)
            EXPECT_TRUE(testing::near(media->frames[i].pixel(media->width, 10, 15), testing::frameColors[i], 8)) << i;
        for (const auto& call : renderer->calls()) EXPECT_EQ(call.drawOverlay, !gif);
        EXPECT_EQ(leftovers(), 0u);
    }
}

// A movie of a still is the still's size, one frame at each frame time, in a temporary file that
// is the caller's; a cancelled movie leaves nothing behind.
TEST_F(AnimatedSnapshotFactoryTest, MovieOfAStill)
{
    auto factory = makeFactory(1, 10);
    const auto url = factory.movie(QString("let x = 1"));
    ASSERT_TRUE(url);
    const auto media = testing::decodeMedia(*url);
    ASSERT_TRUE(media);
    EXPECT_EQ(media->width, testing::frameWidth);
    EXPECT_EQ(media->height, testing::frameHeight);
    ASSERT_EQ(media->frames.size(), 10u);
    EXPECT_EQ(media->frames[3].pts * 600 * media->timeBase.num / media->timeBase.den, 180);
    EXPECT_TRUE(testing::near(media->frames[3].pixel(media->width, 10, 15), testing::frameColors[3], 14));
    std::filesystem::remove_all(url->parent_path());

    auto cancelled = makeFactory(1, 10);
    renderer->onRender = [&](int index) {
        if (index == 14) cancelled.setCancelBuild(true);
    };
    EXPECT_FALSE(cancelled.movie(QString("let x = 1")));
    EXPECT_EQ(leftovers(), 0u);
}

// A file finished just as the build is cancelled is not handed on and does not stay behind.
TEST_F(AnimatedSnapshotFactoryTest, CancelAtTheLastStepRemovesTheFinishedFile)
{
    auto factory = makeFactory(1, 10);
    // Cancelled between the last frame's check and the end: while the exporter finishes.
    static AnimatedSnapshotFactory* cancelOnFinish = nullptr;
    cancelOnFinish = &factory;
    struct CancellingExporter final : GIFFileExporter {
        using GIFFileExporter::GIFFileExporter;
        std::expected<void, CorvaneErrors> finish() override
        {
            auto done = GIFFileExporter::finish();
            cancelOnFinish->setCancelBuild(true);
            return done;
        }
    };
    const auto result = factory.createAnimatedSnapshot(
        factory.animationAttributes(), &makeExporter<CancellingExporter>, {},
        [](RationalTime time) { return std::optional(testing::colorFrame(int(time.value))); },
        AnimatedSnapshotFactory::ResultKind::url);
    EXPECT_FALSE(result);
    EXPECT_EQ(leftovers(), 0u);
    EXPECT_EQ(log.errors(), std::vector{sequenceError(userCancel)});
}

// The frames of a recording are decoded exactly at the frame times over the whole recording,
// through its video composition, and go to the file as they are.
TEST_F(AnimatedSnapshotFactoryTest, FileOfARecording)
{
    testing::FakeComposition asset(RationalTime(900, 600));
    const auto videoComposition = std::make_shared<MovieVideoComposition>();
    for (const bool gif : {true, false}) {
        SCOPED_TRACE(gif ? "gif" : "apng");
        asset.asked.clear();
        auto factory = makeFactory(99, 10);
        const auto url = gif ? factory.gifFile(asset, videoComposition) : factory.apngFile(asset, videoComposition);
        ASSERT_TRUE(url);
        EXPECT_EQ(asset.generatorVideoComposition, videoComposition);
        ASSERT_EQ(asset.asked.size(), 15u);
        EXPECT_EQ(asset.asked[14], RationalTime(840, 600));
        EXPECT_TRUE(renderer->calls().empty());
        const auto media = testing::decodeMedia(*url, {{"min_delay", "0"}});
        ASSERT_TRUE(media);
        ASSERT_EQ(media->frames.size(), 15u);
        EXPECT_NEAR(double(media->totalDuration()) * av_q2d(media->timeBase), 1.5, 1e-4);
        EXPECT_TRUE(testing::near(media->frames[7].pixel(media->width, 10, 15), testing::frameColors[7], 8));
        std::filesystem::remove_all(url->parent_path());
    }
    // A recording of unknown length has no frame times.
    testing::FakeComposition unknown(RationalTime::indefinite());
    auto factory = makeFactory(1, 10);
    EXPECT_FALSE(factory.gifFile(unknown, nullptr));
    EXPECT_EQ(leftovers(), 0u);
}

TEST(AnimationParametersTest, CopiesTheAttributesWithTheNumbers)
{
    SnapshotAttributes attributes;
    attributes.drawLogo = true;
    AnimationAttributes animation;
    animation.duration = 2;
    animation.frameRate = 30;
    animation.toValue = 90;
    const auto parameters = makeAnimationParameters(attributes, animation);
    ASSERT_TRUE(parameters);
    EXPECT_TRUE(parameters->snapshotAttributes.drawLogo);
    EXPECT_EQ(parameters->animationAttributes.toValue, 90);
    EXPECT_EQ(parameters->totalDuration, RationalTime(1200, 600));
    EXPECT_EQ(parameters->frameTime(3), RationalTime(60, 600));
}

TEST(AnimatedSnapshotFactoryExportTypeTest, NamesMatchExactly)
{
    for (const auto type : {AnimatedSnapshotFactoryExportType::gif, AnimatedSnapshotFactoryExportType::gifFile,
                            AnimatedSnapshotFactoryExportType::apng, AnimatedSnapshotFactoryExportType::apngFile,
                            AnimatedSnapshotFactoryExportType::mov})
        EXPECT_EQ(exportTypeFromText(exportTypeText(type)), type);
    EXPECT_EQ(exportTypeText(AnimatedSnapshotFactoryExportType::gifFile), "gifFile");
    EXPECT_FALSE(exportTypeFromText("GIF"));
    EXPECT_FALSE(exportTypeFromText(""));
}

} // namespace
} // namespace corvane
