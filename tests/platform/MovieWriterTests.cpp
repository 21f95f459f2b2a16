#include "platform/media/MovieWriter.h"

#include "tests/platform/MediaDecoding.h"
#include "tests/platform/MediaTestFrames.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace corvane {
namespace {

using testing::decodeMedia;
using testing::knownColorFrame;
using testing::near;

class MovieWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() /
                  ("corvane-movie-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    MovieWriter::Settings settings(MovieContainer container, int width, int height, const char* name) const
    {
        return {.container = container, .file = folder_ / name, .width = width, .height = height, .timeScale = 600,
                .frameRate = 30, .fastStart = container == MovieContainer::mpeg4};
    }

    std::filesystem::path folder_;
};

// Ten frames at 1/30 s on a 600 time scale come back as ten frames at their times, with their
// colours; odd sizes are padded to even by repeating the last column and row.
TEST_F(MovieWriterTest, DecodesBackFrameByFrame)
{
    struct Case {
        MovieContainer container;
        int width, height;
        int encodedWidth, encodedHeight;
        const char* file;
    };
    for (const Case& c : {Case{MovieContainer::quickTime, 64, 48, 64, 48, "even.mov"},
                          Case{MovieContainer::quickTime, 65, 47, 66, 48, "odd.mov"},
                          Case{MovieContainer::mpeg4, 64, 48, 64, 48, "even.mp4"},
                          Case{MovieContainer::mpeg4, 65, 47, 66, 48, "odd.mp4"}}) {
        SCOPED_TRACE(c.file);
        MovieWriter writer;
        ASSERT_TRUE(writer.open(settings(c.container, c.width, c.height, c.file)));
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(writer.add(knownColorFrame(c.width, c.height, i), RationalTime(20 * i, 600)));
        ASSERT_TRUE(writer.finish());
        EXPECT_EQ(writer.encodedWidth(), c.encodedWidth);

        const auto media = decodeMedia(folder_ / c.file);
        ASSERT_TRUE(media);
        EXPECT_EQ(media->width, c.encodedWidth);
        EXPECT_EQ(media->height, c.encodedHeight);
        EXPECT_EQ(media->timeBase.num, 1);
        EXPECT_EQ(media->timeBase.den, 600);
        ASSERT_EQ(media->frames.size(), 10u);
        for (std::size_t i = 0; i < 10; ++i) {
            const auto& frame = media->frames[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(frame.pts, std::int64_t(20 * i));
            EXPECT_TRUE(near(frame.pixel(media->width, c.width / 4, c.height / 2), testing::frameColors[i], 14));
            EXPECT_TRUE(near(frame.pixel(media->width, c.width * 3 / 4, c.height / 2), testing::rightColor, 14));
            // Transparent pixels show black; the padding repeats the edge.
            EXPECT_TRUE(near(frame.pixel(media->width, 2, 2), {0, 0, 0, 255}, 14));
            const auto corner = frame.pixel(media->width, media->width - 1, media->height - 1);
            EXPECT_TRUE(near(corner, testing::rightColor, 14)) << corner[0] << "," << corner[1] << "," << corner[2];
        }

        const auto bytes = testing::readBytes(folder_ / c.file);
        const auto moov = testing::topLevelAtom(bytes, "moov");
        const auto mdat = testing::topLevelAtom(bytes, "mdat");
        ASSERT_TRUE(moov && mdat);
        if (c.container == MovieContainer::mpeg4) {
            EXPECT_LT(*moov, *mdat) << "the header comes first for streaming";
        }
        EXPECT_EQ(media->formatName, "mov,mp4,m4a,3gp,3g2,mj2");
    }
}

// Frames offered as fast as they come are all in the movie, and the file is whole as soon as
// finish returns; frames without a later time are kept, one unit after the frame before.
TEST_F(MovieWriterTest, KeepsEveryFrameAndIsCompleteWhenFinishReturns)
{
    MovieWriter writer;
    ASSERT_TRUE(writer.open(settings(MovieContainer::quickTime, 128, 96, "burst.mov")));
    for (int i = 0; i < 90; ++i) ASSERT_TRUE(writer.add(knownColorFrame(128, 96, i), RationalTime(10 * i, 600)));
    ASSERT_TRUE(writer.add(knownColorFrame(128, 96, 0), RationalTime(890, 600)));
    ASSERT_TRUE(writer.add(knownColorFrame(128, 96, 1), RationalTime(890, 600)));
    ASSERT_TRUE(writer.finish());

    const auto media = decodeMedia(folder_ / "burst.mov");
    ASSERT_TRUE(media);
    ASSERT_EQ(media->frames.size(), 92u);
    EXPECT_EQ(media->frames.front().pts, 0);
    EXPECT_EQ(media->frames[89].pts, 890);
    EXPECT_EQ(media->frames[90].pts, 891);
    EXPECT_EQ(media->frames[91].pts, 892);
    EXPECT_FALSE(writer.finish()) << "a finished writer takes nothing more";
    EXPECT_FALSE(writer.add(knownColorFrame(128, 96, 0), RationalTime(900, 600)));
}

// The last frame lasts one frame step like the others, so 29 frames at 30 per second on a 600
// time scale make a movie of 580/600 s, in the track and in the file's header. Without a frame
// rate the step is the interval between the frames.
TEST_F(MovieWriterTest, LastsAsManyStepsAsItHasFrames)
{
    struct Case {
        MovieContainer container;
        std::int64_t frameRate;
        const char* file;
    };
    for (const Case& c : {Case{MovieContainer::quickTime, 30, "rate.mov"}, Case{MovieContainer::mpeg4, 30, "rate.mp4"},
                          Case{MovieContainer::quickTime, 0, "norate.mov"}, Case{MovieContainer::mpeg4, 0, "norate.mp4"}}) {
        SCOPED_TRACE(c.file);
        auto target = settings(c.container, 64, 48, c.file);
        target.frameRate = c.frameRate;
        MovieWriter writer;
        ASSERT_TRUE(writer.open(target));
        for (int i = 0; i < 29; ++i) ASSERT_TRUE(writer.add(knownColorFrame(64, 48, i), RationalTime(20 * i, 600)));
        ASSERT_TRUE(writer.finish());

        const auto duration = testing::containerDuration(folder_ / c.file);
        ASSERT_TRUE(duration);
        EXPECT_EQ(duration->timeBase.den, 600);
        EXPECT_EQ(duration->stream, 580);
        // The file's header counts in milliseconds.
        EXPECT_NEAR(double(duration->format) / AV_TIME_BASE, 580.0 / 600, 0.001);
    }
}

// A frame of another size is scaled to the video size.
TEST_F(MovieWriterTest, ScalesFramesOfAnotherSize)
{
    MovieWriter writer;
    ASSERT_TRUE(writer.open(settings(MovieContainer::mpeg4, 64, 48, "scaled.mp4")));
    ASSERT_TRUE(writer.add(knownColorFrame(128, 96, 2), RationalTime(0, 600)));
    ASSERT_TRUE(writer.finish());
    const auto media = decodeMedia(folder_ / "scaled.mp4");
    ASSERT_TRUE(media);
    ASSERT_EQ(media->frames.size(), 1u);
    EXPECT_EQ(media->width, 64);
    EXPECT_TRUE(near(media->frames[0].pixel(64, 16, 24), testing::frameColors[2], 14));
    EXPECT_TRUE(near(media->frames[0].pixel(64, 48, 24), testing::rightColor, 14));
}

TEST_F(MovieWriterTest, ReportsWhatCannotBeWritten)
{
    MovieWriter unopened;
    EXPECT_EQ(unopened.add(knownColorFrame(8, 8, 0), RationalTime(0, 600)).error().code, MediaWriterError::Code::notStarted);
    EXPECT_EQ(unopened.finish().error().code, MediaWriterError::Code::notStarted);

    MovieWriter empty;
    EXPECT_EQ(empty.open(settings(MovieContainer::quickTime, 0, 48, "empty.mov")).error().code,
              MediaWriterError::Code::invalidSize);

    MovieWriter unwritable;
    auto target = settings(MovieContainer::quickTime, 64, 48, "x.mov");
    target.file = folder_ / "missing" / "x.mov";
    const auto refused = unwritable.open(target);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, MediaWriterError::Code::cannotOpenOutput);
    EXPECT_NE(errorFailureReason(refused.error()).value_or(""), "");
}

} // namespace
} // namespace corvane
