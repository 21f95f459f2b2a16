#include "CorvaneCore/composition/APNGExporter.h"
#include "CorvaneCore/composition/APNGFileExporter.h"
#include "CorvaneCore/composition/GIFExporter.h"
#include "CorvaneCore/composition/GIFFileExporter.h"

#include "tests/core/ExporterTestSupport.h"
#include "tests/platform/MediaDecoding.h"
#include "tests/platform/MediaTestFrames.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using testing::knownColorFrame;

struct ExporterCase {
    const char* name;
    ExporterClass make;
    bool gif;
    bool toFile;
};

class ImageExporterTest : public testing::TemporaryFolderTest, public ::testing::WithParamInterface<ExporterCase> {};

std::vector<std::uint8_t> bytesOf(const QByteArray& data) { return {data.begin(), data.end()}; }

// The data writers give the whole file as data and no URL; the file writers give a temporary file
// and no data. Either way the file repeats forever and every frame lasts one frame period.
TEST_P(ImageExporterTest, WritesTheSequence)
{
    const auto& param = GetParam();
    auto exporter = param.make(30, 6, RationalTime(120, 600), 600, {});
    ASSERT_TRUE(exporter->begin());
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(exporter->add(knownColorFrame(40, 30, i), RationalTime(20 * i, 600)));
    ASSERT_TRUE(exporter->finish());

    std::vector<std::uint8_t> bytes;
    if (param.toFile) {
        EXPECT_FALSE(exporter->resultData());
        const auto url = exporter->resultUrl();
        ASSERT_TRUE(url);
        EXPECT_EQ(url->parent_path().parent_path(), folder_);
        bytes = testing::readBytes(*url);
    } else {
        EXPECT_FALSE(exporter->resultUrl());
        const auto data = exporter->resultData();
        ASSERT_TRUE(data);
        bytes = bytesOf(*data);
        EXPECT_EQ(leftovers(), 0u);
    }
    const auto media = testing::decodeMedia(bytes, {{"min_delay", "0"}});
    ASSERT_TRUE(media);
    ASSERT_EQ(media->frames.size(), 6u);
    // 1/30 s is not a whole number of hundredths: GIF delays alternate between 3 and 4 and add up.
    // Animated PNG stores 1/30 itself, which the demuxer rounds to its time base.
    EXPECT_NEAR(double(media->totalDuration()) * av_q2d(media->timeBase), 0.2, param.gif ? 1e-9 : 1e-4);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_TRUE(testing::near(media->frames[i].pixel(40, 10, 15), testing::frameColors[i], 8)) << i;
    if (param.gif) {
        EXPECT_EQ(testing::gifLoopCount(bytes), 0);
        // A recording's GIF (the file writer) shares the first frame's palette.
        EXPECT_EQ(testing::gifHasGlobalColorMap(bytes), param.toFile);
    } else {
        EXPECT_EQ(testing::apngAnimationControl(bytes)->second, 0u);
        const auto delays = testing::apngFrameDelays(bytes);
        ASSERT_EQ(delays.size(), 6u);
        for (const auto& [numerator, denominator] : delays) EXPECT_EQ(numerator * 30, denominator);
    }

    auto& writer = dynamic_cast<MediaIOExporter&>(*exporter);
    EXPECT_EQ(writer.fileProperties().loopCount, 0);
    EXPECT_DOUBLE_EQ(writer.frameProperties().delayTime.value_or(0), 1.0 / 30);
    EXPECT_EQ(writer.fileProperties().hasGlobalColorMap, param.gif ? std::optional(param.toFile) : std::nullopt);
}

// A sequence that fails or is cancelled leaves nothing on disk; a failure is reported by finish
// and gives no result.
TEST_P(ImageExporterTest, LeavesNothingBehindWhenFailedOrCancelled)
{
    const auto& param = GetParam();
    {
        auto cancelled = param.make(10, 3, RationalTime(180, 600), 600, {});
        ASSERT_TRUE(cancelled->begin());
        ASSERT_TRUE(cancelled->add(knownColorFrame(40, 30, 0), RationalTime(0, 600)));
    }
    EXPECT_EQ(leftovers(), 0u);

    auto failed = param.make(10, 2, RationalTime(120, 600), 600, {});
    ASSERT_TRUE(failed->begin());
    EXPECT_TRUE(failed->add(Raster(), RationalTime(0, 600))) << "frames never fail";
    const auto finished = failed->finish();
    ASSERT_FALSE(finished);
    EXPECT_EQ(finished.error().code, CorvaneErrorCode::saveError);
    EXPECT_FALSE(failed->resultData());
    EXPECT_FALSE(failed->resultUrl());
    EXPECT_EQ(leftovers(), 0u);
}

INSTANTIATE_TEST_SUITE_P(, ImageExporterTest,
                         ::testing::Values(ExporterCase{"GIFExporter", &makeExporter<GIFExporter>, true, false},
                                           ExporterCase{"APNGExporter", &makeExporter<APNGExporter>, false, false},
                                           ExporterCase{"GIFFileExporter", &makeExporter<GIFFileExporter>, true, true},
                                           ExporterCase{"APNGFileExporter", &makeExporter<APNGFileExporter>, false, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

class MediaIOExporterTest : public testing::TemporaryFolderTest {};

// A file writer whose disk fills up part-way fails: finish says so, there is no result, and the
// unfinished file goes with its folder.
TEST_F(MediaIOExporterTest, FileWriterFailsAndLeavesNothingWhenTheDiskFillsUp)
{
    for (ExporterClass make : {&makeExporter<GIFFileExporter>, &makeExporter<APNGFileExporter>}) {
        auto exporter = make(10, 8, RationalTime(480, 600), 600, {});
        ASSERT_TRUE(exporter->begin());
        const testing::FileSizeLimit fullDisk(4096);
        for (int i = 0; i < 8; ++i)
            EXPECT_TRUE(exporter->add(testing::noiseFrame(320, 240, i), RationalTime(60 * i, 600))) << "frames never fail";
        const auto finished = exporter->finish();
        ASSERT_FALSE(finished);
        EXPECT_EQ(finished.error().code, CorvaneErrorCode::saveError);
        EXPECT_FALSE(exporter->resultUrl());
        EXPECT_EQ(leftovers(), 0u);
    }
}

TEST_F(MediaIOExporterTest, BaseWritesNothing)
{
    MediaIOExporter exporter(30, 2, RationalTime(40, 600), 600, {});
    ASSERT_TRUE(exporter.begin());
    EXPECT_FALSE(exporter.hasDestination());
    EXPECT_TRUE(exporter.add(knownColorFrame(8, 8, 0), RationalTime(0, 600)));
    EXPECT_TRUE(exporter.finish());
    EXPECT_FALSE(exporter.resultData());
    EXPECT_FALSE(exporter.resultUrl());
    EXPECT_EQ(exporter.fileProperties(), ImageFileProperties{});
    EXPECT_EQ(leftovers(), 0u);
}

// Without a temporary folder the file writers have no destination: frames are ignored and there is
// no result, which the caller takes as a failed export.
TEST_F(MediaIOExporterTest, FileWriterWithoutTemporaryFolderHasNoResult)
{
    ::setenv("TMPDIR", (folder_ / "missing").c_str(), 1);
    GIFFileExporter exporter(10, 1, RationalTime(60, 600), 600, {});
    ASSERT_TRUE(exporter.begin());
    EXPECT_FALSE(exporter.hasDestination());
    EXPECT_TRUE(exporter.add(knownColorFrame(8, 8, 0), RationalTime(0, 600)));
    EXPECT_TRUE(exporter.finish());
    EXPECT_FALSE(exporter.resultUrl());
}

} // namespace
} // namespace corvane
