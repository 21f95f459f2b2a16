#include "platform/media/AnimatedImageWriter.h"

#include "tests/platform/MediaDecoding.h"
#include "tests/platform/MediaTestFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace corvane {
namespace {

using testing::decodeMedia;
using testing::knownColorFrame;
using testing::near;

const std::map<std::string, std::string> storedGifDelays{{"min_delay", "0"}};

std::vector<std::uint8_t> writeSequence(AnimatedImageFormat format, std::int64_t frameRate, int count, int width,
                                        int height)
{
    AnimatedImageWriter writer({.format = format, .frameRate = frameRate, .loopCount = 0, .file = std::nullopt});
    for (int i = 0; i < count; ++i) EXPECT_TRUE(writer.add(knownColorFrame(width, height, i)).has_value());
    EXPECT_TRUE(writer.finish().has_value());
    return writer.data();
}

struct SequenceCase {
    const char* name;
    AnimatedImageFormat format;
    int width;
    int height;
};

class AnimatedImageSequence : public ::testing::TestWithParam<SequenceCase> {};

// Ten frames of known colours come back as ten frames of one frame period each, with their colours,
// their transparent corner, and a file that repeats forever.
TEST_P(AnimatedImageSequence, DecodesBackFrameByFrame)
{
    const auto& param = GetParam();
    const bool gif = param.format == AnimatedImageFormat::gif;
    const auto bytes = writeSequence(param.format, 10, 10, param.width, param.height);
    const auto media = decodeMedia(bytes, gif ? storedGifDelays : std::map<std::string, std::string>{});
    ASSERT_TRUE(media);
    EXPECT_EQ(media->formatName, gif ? "gif" : "apng");
    EXPECT_EQ(media->width, param.width);
    EXPECT_EQ(media->height, param.height);
    ASSERT_EQ(media->frames.size(), 10u);
    // One tenth of a second per frame, in the stream's time base.
    const double period = 0.1 / av_q2d(media->timeBase);
    for (std::size_t i = 0; i < media->frames.size(); ++i) {
        const auto& frame = media->frames[i];
        SCOPED_TRACE(i);
        EXPECT_NEAR(double(frame.duration), period, 1e-6);
        EXPECT_TRUE(near(frame.pixel(param.width, param.width / 4, param.height / 2), testing::frameColors[i], 8));
        EXPECT_TRUE(near(frame.pixel(param.width, param.width * 3 / 4, param.height / 2), testing::rightColor, 8));
        EXPECT_TRUE(near(frame.pixel(param.width, param.width - 1, param.height - 1), testing::rightColor, 8));
        EXPECT_EQ(frame.pixel(param.width, 2, 2)[3], 0);
    }
    EXPECT_NEAR(double(media->totalDuration()) * av_q2d(media->timeBase), 1.0, 1e-6);
    if (gif) {
        EXPECT_EQ(testing::gifLoopCount(bytes), 0);
        EXPECT_FALSE(testing::gifHasGlobalColorMap(bytes));
    } else {
        const auto control = testing::apngAnimationControl(bytes);
        ASSERT_TRUE(control);
        EXPECT_EQ(control->first, 10u);
        EXPECT_EQ(control->second, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(, AnimatedImageSequence,
                         ::testing::Values(SequenceCase{"gifEven", AnimatedImageFormat::gif, 64, 48},
                                           SequenceCase{"gifOdd", AnimatedImageFormat::gif, 65, 47},
                                           SequenceCase{"apngEven", AnimatedImageFormat::apng, 64, 48},
                                           SequenceCase{"apngOdd", AnimatedImageFormat::apng, 65, 47}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// GIF delays are whole hundredths, and players stretch a delay under two hundredths to ten, as
// FFmpeg's demuxer does by default. At any rate no delay is that short, the delays add up to the
// sequence's length as read with that stretch, and each frame starts within a hundredth (two above
// 50 frames per second, where frames are left out) of its exact time.
TEST(AnimatedImageWriter, GifDelaysAreAtLeastTwoHundredthsAndAddUpToTheLength)
{
    const struct {
        std::int64_t frameRate;
        std::size_t framesKept; // of 5.8 seconds' frames
    } cases[] = {{15, 87}, {30, 174}, {45, 261}, {50, 290}, {60, 290}, {120, 290}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frameRate);
        const int frames = int(c.frameRate * 58 / 10);
        const auto bytes = writeSequence(AnimatedImageFormat::gif, c.frameRate, frames, 32, 24);
        const auto media = decodeMedia(bytes);
        ASSERT_TRUE(media);
        EXPECT_EQ(media->timeBase.den, 100);
        EXPECT_NEAR(double(media->totalDuration()), 580.0, 1.0);
        EXPECT_EQ(media->frames.size(), c.framesKept);
        const double tolerance = c.frameRate > 50 ? 2.0 : 1.0;
        for (const auto& frame : media->frames) {
            EXPECT_GE(frame.duration, 2) << "at " << frame.pts;
            const double exactFrames = double(frame.pts) * double(c.frameRate) / 100.0;
            const double nearestStart = std::round(exactFrames) * 100.0 / double(c.frameRate);
            EXPECT_LE(std::abs(double(frame.pts) - nearestStart), tolerance) << "at " << frame.pts;
        }
    }
}

// A recording's GIF shares the first frame's palette, so a frame stores only the rectangle that
// changed: a small square moving over a background of more colours than a palette holds costs a
// fraction of whole frames (with palettes of their own, each frame's palette differs a little and
// every frame is stored whole), and every frame still reads back as its source, the unchanged
// pixels shown through from the frames before. A frame of colours that palette lacks gets a
// palette of its own.
TEST(AnimatedImageWriter, SharedPaletteStoresOnlyWhatChanged)
{
    const int width = 160, height = 120, frames = 12;
    // Red across and green up, or blue across in the other colours.
    auto scene = [&](int index, bool otherColours) {
        Raster raster({0, 0, width, height});
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const auto across = std::uint8_t(x * 255 / (width - 1));
                const auto up = std::uint8_t(y * 255 / (height - 1));
                const bool square = x >= 10 + index * 10 && x < 18 + index * 10 && y >= 50 && y < 58;
                const Rgba8 background = otherColours ? Rgba8{40, up, across, 255} : Rgba8{across, up, 40, 255};
                raster.setPixel(x, y, square ? Rgba8{250, 250, 250, 255} : background);
            }
        return raster;
    };
    auto write = [&](GifPalette palette) {
        AnimatedImageWriter writer(
            {.format = AnimatedImageFormat::gif, .frameRate = 10, .loopCount = 0, .file = std::nullopt, .palette = palette});
        for (int i = 0; i < frames; ++i) EXPECT_TRUE(writer.add(scene(i, i + 1 == frames)));
        EXPECT_TRUE(writer.finish());
        return writer.data();
    };
    const auto whole = write(GifPalette::eachFrame);
    const auto shared = write(GifPalette::firstFrame);
    EXPECT_TRUE(testing::gifHasGlobalColorMap(shared));
    EXPECT_LT(shared.size() * 3, whole.size());

    const auto media = decodeMedia(shared);
    ASSERT_TRUE(media);
    ASSERT_EQ(media->frames.size(), std::size_t(frames));
    for (int i = 0; i < frames; ++i) {
        SCOPED_TRACE(i);
        const Raster source = scene(i, i + 1 == frames);
        double error = 0;
        for (int y = 0; y < height; y += 3)
            for (int x = 0; x < width; x += 3) {
                const auto decoded = media->frames[std::size_t(i)].pixel(width, x, y);
                const Rgba8 expected = source.pixel(x, height - 1 - y);
                error += std::abs(decoded[0] - expected.r) + std::abs(decoded[1] - expected.g) +
                         std::abs(decoded[2] - expected.b);
                EXPECT_EQ(decoded[3], 255);
            }
        EXPECT_LT(error / double((width / 3 + 1) * (height / 3 + 1)), 24.0);
    }
}

// Every frame gets a palette of its own: two frames with wholly different colour ranges both come
// back close to their source.
TEST(AnimatedImageWriter, QuantisesEachFrameWithItsOwnPalette)
{
    const int width = 96, height = 64;
    auto gradient = [&](int channel) {
        Raster raster({0, 0, width, height});
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::array<std::uint8_t, 3> rgb{30, 30, 30};
                rgb[std::size_t(channel)] = std::uint8_t(x * 255 / (width - 1));
                raster.setPixel(x, y, {rgb[0], rgb[1], rgb[2], 255});
            }
        return raster;
    };
    AnimatedImageWriter writer({.format = AnimatedImageFormat::gif, .frameRate = 10, .loopCount = 0, .file = std::nullopt});
    ASSERT_TRUE(writer.add(gradient(0)));
    ASSERT_TRUE(writer.add(gradient(2)));
    ASSERT_TRUE(writer.finish());
    const auto media = decodeMedia(writer.data());
    ASSERT_TRUE(media);
    ASSERT_EQ(media->frames.size(), 2u);
    for (int channel : {0, 2}) {
        const auto& frame = media->frames[std::size_t(channel / 2)];
        double error = 0;
        for (int x = 0; x < width; ++x) {
            const auto pixel = frame.pixel(width, x, height / 2);
            error += std::abs(pixel[std::size_t(channel)] - x * 255 / (width - 1));
        }
        EXPECT_LT(error / width, 3.0) << "channel " << channel;
    }
}

TEST(AnimatedImageWriter, WritesFilesAndReportsFailures)
{
    const auto folder = std::filesystem::temp_directory_path() / ("corvane-aiw-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "out.gif";
    {
        AnimatedImageWriter writer({.format = AnimatedImageFormat::gif, .frameRate = 5, .loopCount = 0, .file = file});
        ASSERT_TRUE(writer.add(knownColorFrame(20, 10, 0)));
        ASSERT_TRUE(writer.finish());
        EXPECT_TRUE(writer.data().empty());
    }
    const auto media = decodeMedia(file);
    ASSERT_TRUE(media);
    EXPECT_EQ(media->frames.size(), 1u);

    AnimatedImageWriter noFrames({.format = AnimatedImageFormat::apng, .frameRate = 5, .loopCount = 0, .file = std::nullopt});
    EXPECT_EQ(noFrames.finish().error().code, MediaWriterError::Code::notStarted);

    AnimatedImageWriter emptyFrame({.format = AnimatedImageFormat::gif, .frameRate = 5, .loopCount = 0, .file = std::nullopt});
    EXPECT_EQ(emptyFrame.add(Raster()).error().code, MediaWriterError::Code::invalidSize);
    EXPECT_FALSE(emptyFrame.finish());

    AnimatedImageWriter unwritable(
        {.format = AnimatedImageFormat::gif, .frameRate = 5, .loopCount = 0, .file = folder / "missing" / "out.gif"});
    const auto refused = unwritable.add(knownColorFrame(20, 10, 0));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, MediaWriterError::Code::cannotOpenOutput);
    EXPECT_TRUE(errorFailureReason(refused.error()).has_value());
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace corvane
