/*
 * Runs the movie exporters through begin, add and finish and inspects what ends up on disk.
 * Successful runs are decoded again to compare frame times, colour and duration; failing runs
 * check the error and that the temporary folder is empty afterwards. Errors surface in begin or
 * finish, while add keeps reporting success, so a caller learns the fate of a movie from finish
 * together with resultUrl.
 */
#include "CorvaneCore/composition/MP4Exporter.h"
#include "CorvaneCore/composition/MovExporter.h"

#include "tests/core/ExporterTestSupport.h"
#include "tests/platform/MediaDecoding.h"
#include "tests/platform/MediaTestFrames.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using testing::knownColorFrame;

class MovExporterTest : public testing::TemporaryFolderTest {};

// The movie is complete when finish returns, holds every frame offered at its time on a track of
// the given time scale starting at zero, and its file is the caller's.
TEST_F(MovExporterTest, FinishedMovieHoldsEveryFrame)
{
    // Both exporter classes must behave alike, so the same checks run on each through its factory
    // function.
    for (ExporterClass make : {&makeExporter<MovExporter>, &makeExporter<MP4Exporter>}) {
        auto exporter = make(30, 30, RationalTime(600, 600), 600, {65, 47});
        ASSERT_TRUE(exporter->begin());
        EXPECT_FALSE(exporter->resultUrl()) << "no result before the movie is whole";
        for (int i = 0; i < 30; ++i) ASSERT_TRUE(exporter->add(knownColorFrame(65, 47, i), RationalTime(20 * i, 600)));
        ASSERT_TRUE(exporter->finish());
        EXPECT_FALSE(exporter->resultData());
        const auto url = exporter->resultUrl();
        ASSERT_TRUE(url);
        // The movie lies in a folder of its own directly below the temporary folder, which is why
        // the clean-up below removes the parent and not just the file.
        EXPECT_EQ(url->parent_path().parent_path(), folder_);

        const auto media = testing::decodeMedia(*url);
        ASSERT_TRUE(media);
        ASSERT_EQ(media->frames.size(), 30u);
        EXPECT_EQ(media->timeBase.den, 600);
        EXPECT_EQ(media->frames.front().pts, 0);
        // Frame 29 starts at 29 * 20 = 580 units; adding its own 20 gives the duration of 600
        // checked below.
        EXPECT_EQ(media->frames.back().pts, 580);
        EXPECT_TRUE(testing::near(media->frames[3].pixel(media->width, 16, 23), testing::frameColors[3], 14));
        EXPECT_EQ(testing::containerDuration(*url)->stream, 600) << "the last frame lasts one frame period too";

        // Destroying the exporter comes first, because its destructor is what removes the files of
        // an unfinished movie.
        exporter.reset();
        EXPECT_TRUE(std::filesystem::exists(*url)) << "a finished movie stays for the caller";
        std::filesystem::remove_all(url->parent_path());
    }
}

// A cancelled movie (never finished) and one that fails leave nothing in the temporary folder.
TEST_F(MovExporterTest, LeavesNothingBehindWhenCancelledOrFailed)
{
    {
        MovExporter cancelled(30, 10, RationalTime(200, 600), 600, {64, 48});
        ASSERT_TRUE(cancelled.begin());
        ASSERT_TRUE(cancelled.add(knownColorFrame(64, 48, 0), RationalTime(0, 600)));
        // Shows that there was something on disk to remove; without it the check after the block
        // could pass with nothing ever written.
        EXPECT_GT(leftovers(), 0u);
    }
    EXPECT_EQ(leftovers(), 0u);

    MovExporter noSize(30, 10, RationalTime(200, 600), 600, {0, 0});
    const auto begun = noSize.begin();
    ASSERT_FALSE(begun);
    // An empty size is refused in begin, with nothing left behind although the exporter is still
    // alive.
    EXPECT_EQ(begun.error().code, CorvaneErrorCode::saveError);
    EXPECT_EQ(leftovers(), 0u);

    MovExporter failing(30, 10, RationalTime(200, 600), 600, {64, 48});
    ASSERT_TRUE(failing.begin());
    // The empty raster cannot be encoded, yet add returns success; the failure is held back until
    // finish.
    EXPECT_TRUE(failing.add(Raster(), RationalTime(0, 600))) << "frames never fail";
    ASSERT_FALSE(failing.finish());
    EXPECT_FALSE(failing.resultUrl());
    EXPECT_EQ(leftovers(), 0u);

    MovExporter fullDisk(30, 20, RationalTime(400, 600), 600, {320, 240});
    ASSERT_TRUE(fullDisk.begin());
    {
        // The limit is confined to this block and has to cover finish as well. Noise compresses
        // badly, so twenty such frames far exceed 4096 bytes.
        const testing::FileSizeLimit limit(4096);
        for (int i = 0; i < 20; ++i) EXPECT_TRUE(fullDisk.add(testing::noiseFrame(320, 240, i), RationalTime(20 * i, 600)));
        ASSERT_FALSE(fullDisk.finish()) << "the disk filled up part-way";
    }
    EXPECT_FALSE(fullDisk.resultUrl());
    EXPECT_EQ(leftovers(), 0u);
}

TEST_F(MovExporterTest, BeginFailsWithoutTemporaryFile)
{
    ::setenv("TMPDIR", (folder_ / "missing").c_str(), 1);
    // TMPDIR now names a folder that does not exist, so the output cannot be created.
    MovExporter exporter(30, 1, RationalTime(20, 600), 600, {64, 48});
    const auto begun = exporter.begin();
    ASSERT_FALSE(begun);
    EXPECT_EQ(begun.error().code, CorvaneErrorCode::cannotCreateOutput);
    // Not begun: frames are skipped and there is nothing to finish.
    EXPECT_TRUE(exporter.add(knownColorFrame(64, 48, 0), RationalTime(0, 600)));
    // Success from finish does not mean that there is a movie: after a failed begin it has nothing
    // to do, and the missing URL is the sign to look for.
    EXPECT_TRUE(exporter.finish());
    EXPECT_FALSE(exporter.resultUrl());
}

} // namespace
} // namespace corvane
