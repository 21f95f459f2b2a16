#include "platform/media/MediaLibraries.h"

#include "platform/media/AnimatedImageWriter.h"
#include "platform/media/MovieWriter.h"

#include "tests/commons/CommonsTestSupport.h"
#include "tests/platform/MediaTestFrames.h"
#include "tests/platform/StandardErrorText.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace corvane {
namespace {

using wren::test::LogCapture;

class MediaLibrariesTest : public ::testing::Test {
protected:
    // As at start-up (the test program has done it already; a second call changes nothing).
    void SetUp() override { routeMediaLibraryErrors(&wren::AppLogger::error); }
};

// x264 reports its settings and statistics and the palette filter its work, at FFmpeg's default
// level: none of that reaches standard error, and an FFmpeg error is in the log instead.
TEST_F(MediaLibrariesTest, FFmpegErrorsGoToTheLogAndNothingToStandardError)
{
    const wren::test::TemporaryFolder folder;
    const LogCapture log;
    StandardErrorText standardError;
    MovieWriter movie;
    ASSERT_TRUE(movie.open({.file = folder / "movie.mov", .width = 64, .height = 48, .frameRate = 30}));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(movie.add(testing::knownColorFrame(64, 48, i), RationalTime(20 * i, 600)));
    ASSERT_TRUE(movie.finish());
    AnimatedImageWriter gif({.format = AnimatedImageFormat::gif, .frameRate = 10, .loopCount = 0, .file = std::nullopt});
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(gif.add(testing::knownColorFrame(64, 48, i)));
    ASSERT_TRUE(gif.finish());
    AVFormatContext* refused = nullptr;
    EXPECT_LT(avformat_alloc_output_context2(&refused, nullptr, "no-such-muxer", nullptr), 0);

    EXPECT_EQ(standardError.text(), "");
    const auto errors = log.errors();
    ASSERT_EQ(errors.size(), 1u) << "warnings and information are dropped";
    EXPECT_NE(errors[0].find("'no-such-muxer'"), std::string::npos) << errors[0];
    EXPECT_FALSE(errors[0].ends_with('\n'));
}

} // namespace
} // namespace corvane
