/*
 * Exports small recordings made from generated sources, then reads the written movie back and
 * compares it with what went in. A test builds a session on the fixture, sets an optional video
 * composition, audio mix or bit rate, starts the export and blocks until its completion. Only then
 * does it look at status, error and file. ThreadedCompositor answers frame requests from its own
 * threads, so these tests also cover frames in flight together, held frames and failing ones.
 * Index frames carry their number in the picture, which lets a decoded movie show lost or swapped
 * frames.
 */
#include "platform/media/ExportSession.h"

#include "tests/commons/CommonsTestSupport.h"
#include "tests/platform/ExportFixtures.h"
#include "tests/platform/MediaDecoding.h"
#include "tests/platform/SyntheticSamples.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::ThreadedCompositor;
using ExportStatus = ExportSession::Status;
using ExportCode = ExportSessionError::Code;

// The row stride is given in bytes: four for each RGBA pixel, so 256 for a frame 64 wide.
int indexOf(const testing::DecodedFrame& frame) { return testing::indexOf(frame.rgba.data(), testing::indexFrameWidth * 4); }

// Googletest makes a new fixture object for each test, so every test starts with an empty output
// folder, while the source movies are shared by the whole program through exportSources().
class ExportSessionTest : public ::testing::Test {
protected:
    static std::shared_ptr<const MediaComposition> recording(bool withAudio, double seconds = 1)
    {
        return testing::recordingComposition(testing::exportSources(), withAudio, seconds);
    }

    // Runs the export and waits for its completion, which must come exactly once.
    static void exportAndWait(ExportSession& session)
    {
        // Atomic because the completion may run on another thread than the one that waits and
        // reads the count.
        std::atomic<int> completions = 0;
        std::promise<void> done;
        session.exportAsynchronously([&] {
            // Only the first completion fulfils the promise. A second set_value would throw,
            // whereas here it just raises the count and fails the check below.
            if (++completions == 1) done.set_value();
        });
        // A failed ASSERT leaves only this helper, not the test that called it, so callers check
        // the status themselves.
        ASSERT_EQ(done.get_future().wait_for(60s), std::future_status::ready);
        // Leaves a short time for a wrong second completion to arrive before the count is read.
        std::this_thread::sleep_for(10ms);
        EXPECT_EQ(completions, 1);
    }

    // Makes a session that is configured but not started, so a test can still add a composition,
    // mix or bit rate. The name is taken inside the test's own folder.
    std::unique_ptr<ExportSession> session(std::shared_ptr<const MediaComposition> composition,
                                           const std::string& name, MovieContainer type = MovieContainer::quickTime,
                                           ExportPreset preset = ExportPreset::highestQuality)
    {
        auto made = std::make_unique<ExportSession>(std::move(composition), preset);
        made->setOutputURL(folder_ / name);
        made->setOutputFileType(type);
        // The first test relies on this when it expects moov to lie before mdat.
        made->setShouldOptimizeForNetworkUse(true);
        return made;
    }

    wren::test::TemporaryFolder folder_;
};

// A recording with its audio, as QuickTime and MPEG-4, through a compositor and as the tracks
// are: H.264 at 30 frames a second and the render size, every frame in its place, AAC beside it,
// the movie header first, one second long.
TEST_F(ExportSessionTest, ExportsEveryFrameInOrderWithItsAudio)
{
    // Both containers go through the compositor, and one case sets no video composition, so the
    // tracks' own frames must come out the same.
    const struct {
        const char* file;
        MovieContainer type;
        bool compositor;
    } cases[] = {
        {"drawn.mov", MovieContainer::quickTime, true},
        {"drawn.mp4", MovieContainer::mpeg4, true},
        {"tracks.mov", MovieContainer::quickTime, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.file);
        // The default picture passes track 1's frame through unchanged, so the index can still be
        // read after the export.
        auto compositor = std::make_shared<ThreadedCompositor>();
        auto exporting = session(recording(true), testCase.file, testCase.type);
        if (testCase.compositor) exporting->setVideoComposition(testing::drawnBy(compositor));
        EXPECT_EQ(exporting->progress(), 0.0f);
        exportAndWait(*exporting);
        // The description is evaluated only when the assertion fails, so a completed export, which
        // has no error, never dereferences it.
        ASSERT_EQ(exporting->status(), ExportStatus::completed) << errorDescription(*exporting->error());
        EXPECT_FALSE(exporting->error());
        EXPECT_EQ(exporting->progress(), 1.0f);
        if (testCase.compositor) {
            // The compositor counts a request as working for at least 3 ms. A session that waited
            // for each answer before sending the next request would never get past 1.
            EXPECT_GE(compositor->mostAtOnce(), 2); // frames in flight together
        }

        const auto file = folder_ / testCase.file;
        const auto probed = testing::probe(file);
        EXPECT_EQ(probed.at("codec_name"), "h264");
        EXPECT_EQ(probed.at("width"), "64");
        EXPECT_EQ(probed.at("height"), "16");
        EXPECT_EQ(probed.at("r_frame_rate"), "30/1");
        // The tolerance is just under one frame of 1/30 s, so a movie a whole frame short, at
        // about 0.967 s, fails.
        EXPECT_NEAR(std::stod(probed.at("format_duration")), 1.0, 0.03);
        const auto bytes = testing::readBytes(file);
        EXPECT_EQ(testing::majorBrand(bytes), testCase.type == MovieContainer::quickTime ? "qt  " : "isom");
        // Both atoms must exist before their offsets are dereferenced and compared.
        ASSERT_TRUE(testing::topLevelAtom(bytes, "moov") && testing::topLevelAtom(bytes, "mdat"));
        EXPECT_LT(*testing::topLevelAtom(bytes, "moov"), *testing::topLevelAtom(bytes, "mdat"));

        const auto media = testing::decodeMedia(file);
        ASSERT_TRUE(media);
        ASSERT_EQ(media->frames.size(), std::size_t(testing::movieFrames));
        for (std::size_t i = 0; i < media->frames.size(); ++i) {
            EXPECT_EQ(indexOf(media->frames[i]), int(i));
            // In units of 1/600 s a frame lasts 600 / 30 = 20, so frame 29 must start at exactly
            // 580, whatever time base the container uses.
            EXPECT_EQ(av_rescale_q(media->frames[i].pts, media->timeBase, {1, 600}), std::int64_t(i) * 20);
        }

        const auto audio = testing::decodeAudio(file);
        ASSERT_TRUE(audio);
        EXPECT_EQ(audio->sampleRate, 48000);
        EXPECT_EQ(audio->channels, 2);
        // Measures from 0.1 s to 0.9 s, leaving out both ends, where the encoder may distort the
        // tone. A sine of amplitude 1/8 has an RMS of 0.125 / sqrt(2), about 0.088.
        EXPECT_NEAR(testing::rms(audio->samples, 4800, 43200), 0.125 / std::sqrt(2.0), 0.01);
    }
}

// Each audio track at its mix volume, ramps included: a silent ramp is silent, a falling one
// fades. Without an audio track the movie has no audio stream.
TEST_F(ExportSessionTest, MixesTheAudioAtItsVolume)
{
    // The loudness of the untouched tone, about 0.088. The expectations below are fractions of it.
    const double full = 0.125 / std::sqrt(2.0);
    const struct {
        const char* file;
        std::optional<AudioMix> mix;
        // For the falling ramp the volume goes from 1 to 0.9 in the first tenth, 0.95 on average,
        // and from 0.1 to 0 in the last, 0.05 on average.
        double firstTenth, lastTenth; // expected loudness
    } cases[] = {
        {"unmixed.mov", std::nullopt, full, full},
        {"silent.mov", testing::toneVolume(0, 0), 0, 0},
        {"fading.mov", testing::toneVolume(1, 0), full * 0.95, full * 0.05},
        {"half.mov", testing::toneVolume(0.5, 0.5), full / 2, full / 2},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.file);
        auto exporting = session(recording(true), testCase.file);
        exporting->setAudioMix(testCase.mix);
        exportAndWait(*exporting);
        ASSERT_EQ(exporting->status(), ExportStatus::completed);
        const auto audio = testing::decodeAudio(folder_ / testCase.file);
        ASSERT_TRUE(audio);
        // One second at 48000 Hz. The margin is a little more than one AAC frame of 1024 samples,
        // since the encoder works in whole frames.
        EXPECT_NEAR(double(audio->samples.size()), 48000, 1100);
        EXPECT_NEAR(testing::rms(audio->samples, 0, 4800), testCase.firstTenth, 0.01);
        EXPECT_NEAR(testing::rms(audio->samples, 43200, 48000), testCase.lastTenth, 0.01);
    }

    auto silentMovie = session(recording(false), "video only.mov");
    exportAndWait(*silentMovie);
    ASSERT_EQ(silentMovie->status(), ExportStatus::completed);
    // The next check shows that the file itself is readable, so the missing audio is not just a
    // file that failed to open.
    EXPECT_FALSE(testing::decodeAudio(folder_ / "video only.mov"));
    EXPECT_TRUE(testing::decodeMedia(folder_ / "video only.mov"));
}

// The render size fitted into the preset's box, turned as the video is, never scaled up, even.
TEST_F(ExportSessionTest, FitsTheRenderSizeIntoThePreset)
{
    // The smaller of the two side ratios decides: 1920x1200 into 1280x720 gives min(0.667, 0.6) =
    // 0.6, hence 1152x720. A portrait size is fitted into 720x1280. Odd sides go down to even
    // ones, but not below 2, and a zero side gives a default QSize.
    const struct {
        ExportPreset preset;
        MediaSize render;
        QSize expected;
    } cases[] = {
        {ExportPreset::preset1280x720, {1920, 1080}, {1280, 720}},
        {ExportPreset::preset1280x720, {1920, 1200}, {1152, 720}},
        {ExportPreset::preset1280x720, {1080, 1920}, {720, 1280}},
        {ExportPreset::preset1280x720, {640, 480}, {640, 480}},
        {ExportPreset::preset1920x1080, {3840, 2160}, {1920, 1080}},
        {ExportPreset::preset1920x1080, {1280, 720}, {1280, 720}},
        {ExportPreset::highestQuality, {3840, 2160}, {3840, 2160}},
        {ExportPreset::highestQuality, {641, 481}, {640, 480}},
        {ExportPreset::highestQuality, {1, 1}, {2, 2}},
        {ExportPreset::highestQuality, {0, 480}, {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(std::to_string(testCase.render.width) + "x" + std::to_string(testCase.render.height));
        EXPECT_EQ(exportVideoSize(testCase.preset, testCase.render), testCase.expected);
    }

    // The frames are scaled to it.
    const struct {
        // 2000x500 is scaled by 1280 / 2000 = 0.64 to 1280x320, while 99x41 is only made even.
        ExportPreset preset;
        MediaSize render;
        const char* width;
        const char* height;
    } exports[] = {
        {ExportPreset::preset1280x720, {2000, 500}, "1280", "320"},
        {ExportPreset::highestQuality, {99, 41}, "98", "40"},
    };
    for (const auto& testCase : exports) {
        SCOPED_TRACE(testCase.width);
        // A flat picture is drawn at the render size. Passing frames through would hand over 64x16
        // ones whatever size is asked for.
        auto compositor = std::make_shared<ThreadedCompositor>(ThreadedCompositor::Picture::flat);
        // A tenth of a second is three frames, enough to read the size from the stream.
        auto exporting = session(recording(false, 0.1), "scaled.mov", MovieContainer::quickTime, testCase.preset);
        exporting->setVideoComposition(testing::drawnBy(compositor, 0.1, testCase.render));
        exportAndWait(*exporting);
        ASSERT_EQ(exporting->status(), ExportStatus::completed);
        const auto probed = testing::probe(folder_ / "scaled.mov");
        EXPECT_EQ(probed.at("width"), testCase.width);
        EXPECT_EQ(probed.at("height"), testCase.height);
        // The next case uses the same name, and a session refuses an output that already exists.
        std::filesystem::remove(folder_ / "scaled.mov");
    }
}

// A bit rate is aimed at, not enforced: a low one makes a smaller movie, but every frame and the
// whole duration are still there.
TEST_F(ExportSessionTest, AimsAtTheVideoBitRateWithoutCuttingTheMovie)
{
    // File sizes by bit rate, compared once both exports are done.
    std::map<std::int64_t, std::uintmax_t> sizes;
    for (const std::int64_t bitRate : {100'000, 3'000'000}) {
        SCOPED_TRACE(bitRate);
        const auto name = std::to_string(bitRate) + ".mp4";
        // Noise hardly compresses, so the bit rate decides the size. A flat picture would make a
        // tiny movie at either rate.
        auto compositor = std::make_shared<ThreadedCompositor>(ThreadedCompositor::Picture::noise);
        auto exporting = session(recording(false), name, MovieContainer::mpeg4);
        exporting->setVideoComposition(testing::drawnBy(compositor, 1, {160, 90}));
        exporting->setVideoBitRate(bitRate);
        exportAndWait(*exporting);
        ASSERT_EQ(exporting->status(), ExportStatus::completed);
        const auto media = testing::decodeMedia(folder_ / name);
        ASSERT_TRUE(media);
        EXPECT_EQ(media->frames.size(), std::size_t(testing::movieFrames));
        EXPECT_NEAR(std::stod(testing::probe(folder_ / name).at("format_duration")), 1.0, 0.03);
        sizes[bitRate] = std::filesystem::file_size(folder_ / name);
    }
    // The rates are 30 times apart but only a factor of 4 is asked for, because the rate is a
    // target and the container adds its own bytes.
    EXPECT_GT(sizes[3'000'000], 4 * sizes[100'000]);
}

// Cancelled while frames are drawn, or failed by the compositor: the completion still comes once,
// and no file is left.
TEST_F(ExportSessionTest, CancelledOrFailedExportsLeaveNoFile)
{
    {
        auto compositor = std::make_shared<ThreadedCompositor>();
        // Frames 0 to 9 are answered, so progress can leave zero, but the rest are held. The
        // export therefore cannot complete before it is cancelled below.
        compositor->holdFrom = 10;
        auto exporting = session(recording(true), "cancelled.mov");
        exporting->setVideoComposition(testing::drawnBy(compositor));
        std::promise<void> done;
        exporting->exportAsynchronously([&] { done.set_value(); });
        // Polls for up to 2000 * 5 ms = 10 s, so that the cancel falls in the middle of the
        // export.
        for (int wait = 0; wait < 2000 && exporting->progress() == 0.0f; ++wait) std::this_thread::sleep_for(5ms);
        EXPECT_GT(exporting->progress(), 0.0f);
        EXPECT_EQ(exporting->status(), ExportStatus::exporting);
        exporting->cancelExport();
        ASSERT_EQ(done.get_future().wait_for(60s), std::future_status::ready);
        EXPECT_EQ(exporting->status(), ExportStatus::cancelled);
        // Cancelling is an outcome of its own and leaves no error behind.
        EXPECT_FALSE(exporting->error());
        // Held requests are finished only by cancelAllPendingRequests, so the session has to pass
        // its cancel on to the compositor.
        EXPECT_GE(compositor->cancels(), 1);
        EXPECT_FALSE(std::filesystem::exists(folder_ / "cancelled.mov"));
    }
    {
        auto compositor = std::make_shared<ThreadedCompositor>();
        compositor->failAt = 12;
        auto exporting = session(recording(true), "failed.mp4", MovieContainer::mpeg4);
        exporting->setVideoComposition(testing::drawnBy(compositor));
        exportAndWait(*exporting);
        EXPECT_EQ(exporting->status(), ExportStatus::failed);
        ASSERT_TRUE(exporting->error());
        EXPECT_EQ(exporting->error()->code, ExportCode::frameFailed);
        // The 7 is the code the compositor gave to finishWithError; it must reach the caller
        // unchanged inside the frame error.
        EXPECT_EQ(exporting->error()->frameError, (CompositionImageError{CompositionImageError::Code::compositorFailed, {}, 7}));
        EXPECT_FALSE(std::filesystem::exists(folder_ / "failed.mp4"));
    }
    {
        // Cancelled before it starts: it ends cancelled without writing.
        auto exporting = session(recording(true), "early.mov");
        // The cancel has to be remembered until the export is started, and the completion must
        // still come.
        exporting->cancelExport();
        exportAndWait(*exporting);
        EXPECT_EQ(exporting->status(), ExportStatus::cancelled);
        EXPECT_FALSE(std::filesystem::exists(folder_ / "early.mov"));
    }
    // Looks at the whole folder, so partial files left under other names are caught too.
    EXPECT_TRUE(std::filesystem::is_empty(folder_.path()));
}

// What cannot be exported fails at once, and a file already at the output stays as it was.
TEST_F(ExportSessionTest, RefusesWhatItCannotExport)
{
    {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the export starts.
        std::ofstream(folder_ / "taken.mov") << "not mine";
        auto exporting = session(recording(true), "taken.mov");
        exportAndWait(*exporting);
        EXPECT_EQ(exporting->status(), ExportStatus::failed);
        EXPECT_EQ(exporting->error()->code, ExportCode::invalidOutput);
        EXPECT_EQ(testing::fileText(folder_ / "taken.mov"), "not mine");
    }
    {
        auto exporting = session(MediaComposition().immutableCopy(), "empty.mov");
        exportAndWait(*exporting);
        EXPECT_EQ(exporting->error()->code, ExportCode::nothingToExport);
    }
    {
        auto exporting = session(recording(true), "short.mov");
        // The instruction covers only [0, 0.5) of a one second composition, so the second half has
        // nothing to draw it.
        exporting->setVideoComposition(testing::drawnBy(std::make_shared<ThreadedCompositor>(), 0.5));
        exportAndWait(*exporting);
        EXPECT_EQ(exporting->error()->code, ExportCode::invalidVideoComposition);
        EXPECT_EQ(exporting->error()->videoCompositionError, VideoCompositionError::uncoveredTimeRange);
        EXPECT_FALSE(std::filesystem::exists(folder_ / "short.mov"));
    }
}

} // namespace
} // namespace corvane
