/*
 * Drives a snapshot builder through its formats and kinds of content, with a fake still renderer
 * and a fake compositor behind it. The fixture holds the attributes, the renderer and the
 * compositor script, and makeBuilder() passes them on; a test therefore swaps the renderer before
 * that call, while hooks set on the shared renderer and changes to the script still act
 * afterwards. The recorded calls show what was asked for and in which order, and the decoded bytes
 * or files show which frames came out. The last test goes through the snapshot factory's own
 * renderer instead.
 */
#include "CorvaneCore/snapshot/SnapshotBuilder.h"

#include "tests/core/ExporterTestSupport.h"
#include "tests/core/SnapshotBuildFakes.h"
#include "tests/platform/MediaDecoding.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace corvane {
namespace {

using testing::CapturedLog;
using testing::FakeCompositor;
using testing::FakeStillRenderer;

const QString builderCode = QStringLiteral("print(1)");

class SnapshotBuilderTest : public testing::TemporaryFolderTest {
protected:
    // The defaults make a sequence of 1 s at 10 frames per second, hence the 10 frames and the
    // steps of 0.1 in progress that the tests count on. The compositor maker keeps a reference to
    // the script, so the script must outlive the builder.
    SnapshotBuilder makeBuilder(SnapshotFormat format, double duration = 1, double frameRate = 10)
    {
        AnimationAttributes animation;
        animation.duration = duration;
        animation.frameRate = frameRate;
        return SnapshotBuilder(attributes, animation, {}, format, {renderer, FakeCompositor::maker(script)});
    }

    static std::vector<std::uint8_t> bytesOf(const SnapshotData& data)
    {
        // std::get throws when the data holds a file path or movie parameters instead of bytes,
        // which fails the test.
        const auto& bytes = std::get<QByteArray>(data);
        return {bytes.begin(), bytes.end()};
    }

    SnapshotAttributes attributes;
    std::shared_ptr<FakeStillRenderer> renderer = std::make_shared<FakeStillRenderer>();
    FakeCompositor::Script script;
    CapturedLog log;
};

TEST(SnapshotFormatTest, ExtensionsAndMovieTypes)
{
    // An animated PNG shares the extension of a still one, so the extension does not identify the
    // format; only the two movie formats have a container type.
    const std::tuple<SnapshotFormat, std::string_view, std::optional<MovieContainer>> cases[] = {
        {SnapshotFormat::png, "png", std::nullopt},
        {SnapshotFormat::gif, "gif", std::nullopt},
        {SnapshotFormat::apng, "png", std::nullopt},
        {SnapshotFormat::mov, "mov", MovieContainer::quickTime},
        {SnapshotFormat::mp4, "mp4", MovieContainer::mpeg4},
    };
    for (const auto& [format, extension, type] : cases) {
        EXPECT_EQ(fileExtension(format), extension);
        EXPECT_EQ(avFileType(format), type);
    }
}

// A png builder renders stills of texts (never with the overlay) and pictures (attributes as they
// are), as images and as rasters; other contents and the other formats give nothing and render
// nothing.
TEST_F(SnapshotBuilderTest, StillsByFormatAndContent)
{
    // Switched on so that the recorded flags can show where the builder turns it off again.
    attributes.drawOverlay = true;
    auto png = makeBuilder(SnapshotFormat::png);
    for (const SnapshotContent& content : {SnapshotContent(builderCode), SnapshotContent(testing::colorFrame(2))}) {
        const auto still = png.snapshot(content);
        ASSERT_TRUE(still);
        EXPECT_FALSE(std::get<QImage>(*still).isNull());
        EXPECT_TRUE(png.snapshotImage(content));
        const auto raster = png.snapshotRaster(content); // the fake's next frame, rows as they were
        ASSERT_TRUE(raster);
        // The fake draws its n-th render in the n-th colour, so the raster must have the colour of
        // the latest call: after two calls that is colour 1.
        EXPECT_EQ(raster->toQImage(), testing::colorFrame(int(renderer->calls().size()) - 1));
    }
    // Two contents, each rendered by snapshot() and snapshotRaster(), make four calls.
    // snapshotImage() asks for a recipe instead, which accounts for the two recipes below.
    ASSERT_EQ(renderer->calls().size(), 4u);
    // Calls 0 and 1 belong to the text, 2 and 3 to the picture.
    EXPECT_FALSE(renderer->calls()[0].drawOverlay);
    EXPECT_FALSE(renderer->calls()[1].drawOverlay);
    EXPECT_TRUE(renderer->calls()[2].drawOverlay);
    EXPECT_TRUE(renderer->calls()[3].drawOverlay);
    EXPECT_EQ(renderer->recipes(), 2);

    for (const SnapshotContent& other : {SnapshotContent(), SnapshotContent(MovieContent())}) {
        EXPECT_FALSE(png.snapshot(other));
        EXPECT_FALSE(png.snapshotImage(other));
        EXPECT_FALSE(png.snapshotRaster(other));
    }
    for (const auto format : {SnapshotFormat::gif, SnapshotFormat::apng, SnapshotFormat::mov, SnapshotFormat::mp4}) {
        auto builder = makeBuilder(format);
        EXPECT_FALSE(builder.snapshotImage(builderCode));
        EXPECT_FALSE(builder.snapshotRaster(builderCode));
        // A GIF is the exception, since snapshot() does give its bytes; the GIF test below covers
        // that.
        if (format != SnapshotFormat::gif) {
            EXPECT_FALSE(builder.snapshot(builderCode));
        }
    }
    // The counts have not moved, so the refused requests were turned away before they reached the
    // renderer.
    EXPECT_EQ(renderer->calls().size(), 4u);
    EXPECT_EQ(renderer->recipes(), 2);
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(SnapshotBuilderTest, FailedStillGivesNothing)
{
    // The fake still records the calls but gives no image, and the builder passes that on as an
    // empty result.
    renderer->failAll = true;
    auto png = makeBuilder(SnapshotFormat::png);
    EXPECT_FALSE(png.snapshot(testing::colorFrame(0)));
    EXPECT_FALSE(png.snapshotRaster(testing::colorFrame(0)));
}

// The GIF of snapshot() is a full frame sequence whose progress the builder does not show.
TEST_F(SnapshotBuilderTest, GifSnapshot)
{
    auto gif = makeBuilder(SnapshotFormat::gif);
    const auto result = gif.snapshot(builderCode);
    ASSERT_TRUE(result);
    const auto& data = std::get<QByteArray>(*result);
    const auto media = testing::decodeMedia(std::vector<std::uint8_t>(data.begin(), data.end()), {{"min_delay", "0"}});
    ASSERT_TRUE(media);
    EXPECT_EQ(media->frames.size(), 10u);
    // Although the whole sequence has run, the progress stays at zero and no factory is left in
    // the builder, unlike after snapshotData().
    EXPECT_EQ(gif.progress(), 0.0f);
    EXPECT_FALSE(gif.factory());
}

// A cancel reaches frame sequences made after it and the one running; stills are still made.
TEST_F(SnapshotBuilderTest, CancelReachesLaterAndRunningSequences)
{
    auto gif = makeBuilder(SnapshotFormat::gif);
    // No sequence exists yet, so the builder itself has to remember the cancel and apply it to the
    // ones it starts later.
    gif.cancel();
    EXPECT_TRUE(gif.cancelled());
    EXPECT_EQ(gif.progress(), 0.0f);
    EXPECT_FALSE(gif.snapshot(builderCode));
    EXPECT_FALSE(gif.snapshotData(builderCode));
    EXPECT_TRUE(renderer->calls().empty());
    // The snapshotData() call above left its factory behind, and that factory had been told to
    // cancel before it could render a frame.
    ASSERT_TRUE(gif.factory());
    EXPECT_TRUE(gif.factory()->cancelBuild());

    auto png = makeBuilder(SnapshotFormat::png);
    png.cancel();
    EXPECT_TRUE(png.snapshot(builderCode));

    for (const bool exportData : {false, true}) {
        SCOPED_TRACE(exportData ? "snapshotData" : "snapshot");
        // A new renderer starts counting at call 0 again. It has to be in place before
        // makeBuilder(), which passes on the current pointer.
        renderer = std::make_shared<FakeStillRenderer>();
        auto running = makeBuilder(SnapshotFormat::gif);
        renderer->onRender = [&](int index) {
            // Index 3 is the fourth render. That frame is still finished and counted before the
            // sequence stops, which gives four calls and a progress of 4 / 10 = 0.4.
            if (index == 3) running.cancel();
        };
        EXPECT_FALSE(exportData ? running.snapshotData(builderCode).has_value() : running.snapshot(builderCode).has_value());
        EXPECT_EQ(renderer->calls().size(), 4u);
        EXPECT_TRUE(running.cancelled());
        EXPECT_FLOAT_EQ(running.progress(), exportData ? 0.4f : 0.0f);
    }
}

// The export job polls the progress and cancels from its own thread while the sequence runs.
TEST_F(SnapshotBuilderTest, ProgressAndCancelFromAnotherThread)
{
    // Two seconds at 10 frames per second make 20 frames, and a progress of 0.25 is reached after
    // the fifth.
    auto gif = makeBuilder(SnapshotFormat::gif, 2, 10);
    // The pause stretches the sequence to at least 100 ms, which leaves the polling thread time to
    // see it in progress.
    renderer->onRender = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(5)); };
    std::vector<float> seen;
    std::atomic<bool> done = false;
    std::thread poll([&] {
        while (!done && gif.progress() < 0.25f) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // When the sequence ends before the threshold was seen, the thread leaves without an
        // entry, and the size check below fails instead of the test hanging.
        if (done) return;
        seen.push_back(gif.progress());
        gif.cancel();
    });
    EXPECT_FALSE(gif.snapshotData(builderCode));
    // Set before join(), or the polling loop could wait forever for a progress that no longer
    // moves.
    done = true;
    // The vector has no lock of its own; it may be read only once the thread that fills it has
    // ended.
    poll.join();
    EXPECT_TRUE(gif.cancelled());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_GE(seen[0], 0.25f);
    EXPECT_LT(renderer->calls().size(), 20u);
    EXPECT_LT(gif.progress(), 1.0f);
}

// Texts and pictures: GIF and animated PNG bytes, a QuickTime movie file, and nothing for MPEG-4.
// Every gif or apng call leaves a fresh factory in the builder, whatever the content.
TEST_F(SnapshotBuilderTest, ExportDataOfStills)
{
    auto gif = makeBuilder(SnapshotFormat::gif);
    const auto gifData = gif.snapshotData(builderCode);
    ASSERT_TRUE(gifData);
    const auto gifMedia = testing::decodeMedia(bytesOf(*gifData), {{"min_delay", "0"}});
    ASSERT_TRUE(gifMedia);
    EXPECT_EQ(gifMedia->frames.size(), 10u);
    EXPECT_FLOAT_EQ(gif.progress(), 1.0f);
    const auto first = gif.factory();
    // Empty content gives no data but still replaces the factory, so the progress falls from 1
    // back to 0.
    EXPECT_FALSE(gif.snapshotData(SnapshotContent()));
    EXPECT_NE(gif.factory(), first);
    EXPECT_EQ(gif.progress(), 0.0f);

    auto apng = makeBuilder(SnapshotFormat::apng, 0.5, 20);
    const auto apngData = apng.snapshotData(testing::colorFrame(1));
    ASSERT_TRUE(apngData);
    // The first number of the animation control is the frame count: 0.5 s at 20 frames per second
    // make 10.
    EXPECT_EQ(testing::apngAnimationControl(bytesOf(*apngData))->first, 10u);
    const auto delays = testing::apngFrameDelays(bytesOf(*apngData));
    ASSERT_EQ(delays.size(), 10u);
    // A delay is a fraction of a second. One frame lasts 1/20 s, so twenty times the numerator
    // must equal the denominator, however the fraction was reduced.
    EXPECT_EQ(delays[0].first * 20, delays[0].second);

    auto mov = makeBuilder(SnapshotFormat::mov);
    const auto movData = mov.snapshotData(builderCode);
    ASSERT_TRUE(movData);
    // A movie comes back as the path of a file, while GIF and animated PNG of a still come back as
    // bytes.
    const auto& url = std::get<std::filesystem::path>(*movData);
    const auto movie = testing::decodeMedia(url);
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->frames.size(), 10u);
    EXPECT_TRUE(mov.factory());
    // The file belongs to the caller once it is returned, so the test removes it with its folder;
    // otherwise it would be counted among the leftovers below.
    std::filesystem::remove_all(url.parent_path());

    auto mp4 = makeBuilder(SnapshotFormat::mp4);
    EXPECT_FALSE(mp4.snapshotData(builderCode));
    // MPEG-4 of a still is refused without a factory being made, whereas the QuickTime builder
    // above keeps one.
    EXPECT_FALSE(mp4.factory());
    EXPECT_FALSE(makeBuilder(SnapshotFormat::png).snapshotData(builderCode));
    EXPECT_EQ(leftovers(), 0u);
    EXPECT_TRUE(log.errors().empty());
}

// A movie cancelled before or while it is written leaves no file behind.
TEST_F(SnapshotBuilderTest, CancelledMovieLeavesNothing)
{
    auto before = makeBuilder(SnapshotFormat::mov);
    before.cancel();
    EXPECT_FALSE(before.snapshotData(builderCode));
    auto during = makeBuilder(SnapshotFormat::mov);
    renderer->onRender = [&](int index) {
        // Index 5 is the sixth render, by which time the movie is already being written.
        if (index == 5) during.cancel();
    };
    EXPECT_FALSE(during.snapshotData(builderCode));
    // Both builders share this renderer, so six calls in all also prove that the one cancelled
    // beforehand rendered nothing.
    EXPECT_EQ(renderer->calls().size(), 6u);
    EXPECT_EQ(leftovers(), 0u);
}

// A recording is prepared by a new compositor (not in preview mode) in this order; as a movie it
// gives the compositor's objects for the export session, without a factory.
TEST_F(SnapshotBuilderTest, MovieParametersOfARecording)
{
    for (const auto format : {SnapshotFormat::mov, SnapshotFormat::mp4}) {
        // Resets the recorded calls and makes new media objects for each format. The assignment
        // keeps the same script object, to which the compositor maker refers.
        script = {};
        auto builder = makeBuilder(format);
        const auto data = builder.snapshotData(MovieContent());
        ASSERT_TRUE(data);
        const auto& block = std::get<SnapshotBuilderMovieParametersBlock>(*data);
        EXPECT_EQ(block.format, format);
        // The pointers themselves are compared: the block hands on the compositor's own objects,
        // not equal ones.
        EXPECT_EQ(block.composition, script.composition);
        EXPECT_EQ(block.videoComposition, script.videoComposition);
        EXPECT_EQ(block.audioMix, script.audioMix);
        // The field is an optional, so this also fails when no compositor was made and the mode is
        // still empty.
        EXPECT_EQ(script.previewMode, false);
        // There is no updateVideoComposition here; that step is taken only when frames are
        // rendered for a GIF or animated PNG.
        EXPECT_EQ(script.calls, (std::vector<std::string>{"snapshotAttributes", "movieAttributes", "updateTimeBounds",
                                                           "update"}));
        EXPECT_FALSE(builder.factory());
    }
    auto cancelled = makeBuilder(SnapshotFormat::mov);
    cancelled.cancel();
    script = {};
    EXPECT_FALSE(cancelled.snapshotData(MovieContent()));
    // The cancel is looked at before a compositor is made, so nothing of the recording is
    // prepared.
    EXPECT_EQ(script.made, 0);
}

// As a GIF or animated PNG a recording is rendered from its composition's frames into a file.
TEST_F(SnapshotBuilderTest, AnimatedFileOfARecording)
{
    for (const auto format : {SnapshotFormat::gif, SnapshotFormat::apng}) {
        script = {};
        auto builder = makeBuilder(format);
        const auto data = builder.snapshotData(MovieContent());
        ASSERT_TRUE(data);
        const auto& url = std::get<std::filesystem::path>(*data);
        const auto media = testing::decodeMedia(url, {{"min_delay", "0"}});
        ASSERT_TRUE(media);
        // The fake recording lasts 900 / 600 = 1.5 s, which at 10 frames per second gives 15
        // frames. The 1 s set in the animation would give 10, so the length comes from the
        // recording.
        EXPECT_EQ(media->frames.size(), 15u);
        // The frame generator must be given the compositor's video composition, or the frames
        // would be taken without it.
        EXPECT_EQ(script.composition->generatorVideoComposition, script.videoComposition);
        // This step comes last, after the same preparation a movie gets.
        EXPECT_EQ(script.calls.back(), "updateVideoComposition");
        EXPECT_FLOAT_EQ(builder.progress(), 1.0f);
        std::filesystem::remove_all(url.parent_path());
    }
}

// A compositor failure gives nothing; only the GIF and animated PNG roads log it, each with its
// own line.
TEST_F(SnapshotBuilderTest, CompositorFailures)
{
    const std::pair<SnapshotFormat, std::vector<std::string>> cases[] = {
        {SnapshotFormat::gif, {"snapshotData(for:):143 error : The operation couldn't be completed. "
                               "(CorvaneCore.MovieCompositorError error 0.), failure reason: -"}},
        {SnapshotFormat::apng, {"snapshotData(for:):168 error : The operation couldn't be completed. "
                                "(CorvaneCore.MovieCompositorError error 0.), failure reason: -"}},
        {SnapshotFormat::mov, {}},
        {SnapshotFormat::mp4, {}},
    };
    for (const auto& [format, entries] : cases) {
        // A log of its own for each format keeps the entries of one case out of the comparison for
        // the next.
        CapturedLog failures;
        script = {};
        script.updateFails = MovieCompositorError::assetNotFound;
        auto builder = makeBuilder(format);
        EXPECT_FALSE(builder.snapshotData(MovieContent()));
        // The two animated formats differ only in the number after the function name, and for the
        // movie formats the expected list is empty: they fail silently.
        EXPECT_EQ(failures.errors(), entries);
    }
    CapturedLog videoFailure;
    script = {};
    // Here update() succeeds and the later step fails. The log line is the one used for a failed
    // update, and only the error number, 3 instead of 0, tells them apart.
    script.videoFails = MovieCompositorError::trackNotFound;
    auto gif = makeBuilder(SnapshotFormat::gif);
    EXPECT_FALSE(gif.snapshotData(MovieContent()));
    ASSERT_EQ(videoFailure.errors().size(), 1u);
    EXPECT_NE(videoFailure.errors()[0].find(":143 error"), std::string::npos);
    EXPECT_NE(videoFailure.errors()[0].find("error 3."), std::string::npos);
}

// With the snapshot factory's own still road: a still of the size it announces, and a GIF of as
// many frames of that size.
TEST_F(SnapshotBuilderTest, RendersThroughTheSnapshotFactory)
{
    SnapshotAttributes look;
    look.drawBackground = true;
    AnimationAttributes animation;
    animation.duration = 0.5;
    animation.frameRate = 6;
    // The announced size is the expected value for the still and the GIF, so no pixel size is
    // written into the test.
    const wren::Size size = SnapshotFactoryRenderer::shared()->size(look, builderCode);
    // Stops here when the announced size is zero, as the comparisons below would then mean
    // nothing.
    ASSERT_GT(size.width, 0);

    // Built without the fake renderer and compositor, so the builder falls back on its defaults.
    SnapshotBuilder png(look, animation, {}, SnapshotFormat::png);
    const auto still = png.snapshot(builderCode);
    ASSERT_TRUE(still);
    EXPECT_EQ(std::get<QImage>(*still).width(), int(size.width));
    EXPECT_EQ(std::get<QImage>(*still).height(), int(size.height));
    // Its raster holds the same pixels in the graphics layer's row order, for code and pictures.
    const auto raster = png.snapshotRaster(builderCode);
    ASSERT_TRUE(raster);
    EXPECT_EQ(raster->toQImage(), std::get<QImage>(*still));
    const QImage picture = testing::colorFrame(3).scaled(40, 30);
    const auto pictureStill = png.snapshot(picture);
    const auto pictureRaster = png.snapshotRaster(picture);
    ASSERT_TRUE(pictureStill && pictureRaster);
    EXPECT_EQ(pictureRaster->toQImage(), std::get<QImage>(*pictureStill));

    SnapshotBuilder gif(look, animation, {}, SnapshotFormat::gif);
    const auto data = gif.snapshotData(builderCode);
    ASSERT_TRUE(data);
    const auto media = testing::decodeMedia(bytesOf(*data), {{"min_delay", "0"}});
    ASSERT_TRUE(media);
    // Half a second at 6 frames per second makes 3 frames.
    EXPECT_EQ(media->frames.size(), 3u);
    EXPECT_EQ(media->width, int(size.width));

    // Without a compositor a recording gives nothing, and says so.
    EXPECT_FALSE(gif.snapshotData(MovieContent()));
    EXPECT_EQ(log.errors().size(), 1u);
}

} // namespace
} // namespace corvane
