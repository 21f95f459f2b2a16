/*
 * Checks that the compositor draws the camera bubble over the decorated frame, cropped around a
 * face that belongs to the whole movie rather than to the single frame. All but the last test
 * build an instruction with bubbleInstruction, feed it the two tracks of withCamera and put fakes
 * in for detection and drawing through services, so the colour of one pixel tells who drew the
 * bubble. The fakes write into shared records, which the test reads once the frames are composed.
 * The last test works without fakes on movies made by ffmpeg and compares whole images across
 * orders, threads and compositors.
 */
#include "CorvaneCore/composition/CameraBubble.h"

#include "CorvaneCore/composition/CorvaneVideoCompositor.h"
#include "CorvaneCore/composition/VideoCommentFaces.h"
#include "CorvaneCore/composition/effects/FaceDetector.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/VideoFrameReader.h"
#include "tests/commons/CommonsTestSupport.h"
#include "tests/core/CameraBubbleTesting.h"
#include "tests/core/CompositorTesting.h"
#include "tests/platform/GraphicsTestSupport.h"
#include "tests/support/CapturedLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <future>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace corvane {
namespace {

using testing::compose;
using testing::ComposedFrame;

// Finds the face from its n-th detection on (never with 0).
class FakeFaceDetector final : public FaceDetector {
public:
    // With firstFaceCall 3, calls 1 and 2 find nothing and call 3 and later ones return foundFace.
    FakeFaceDetector(int firstFaceCall, ImageRect foundFace) : faceFromCall(firstFaceCall), face(foundFace) {}

    std::optional<ImageRect> firstFace(const GraphicsImage&) const override
    {
        // One atomic step counts the call and takes its number, so two threads never get the same
        // one.
        const int call = ++calls;
        if (faceFromCall > 0 && call >= faceFromCall) return face;
        return std::nullopt;
    }

    // Mutable because firstFace is const; tests read it to see how often detection ran.
    mutable std::atomic<int> calls = 0;
    int faceFromCall;
    ImageRect face;
};

// What the plain bubble was asked to draw; it answers a magenta square of 20 at (10, 10).
struct BubbleCalls {
    // Guards the three lists: the compositor may draw bubbles on several threads at once.
    std::mutex mutex;
    // The three lists grow together under one lock, so the same index in each describes the same
    // call.
    std::vector<ImageRect> faces;
    std::vector<ImageRect> renderRects;
    std::vector<VideoCommentAttributes> fitted;

    int count()
    {
        std::lock_guard lock(mutex);
        return static_cast<int>(faces.size());
    }
};

const Rgba8 kMagenta{255, 0, 255, 255};
const Rgba8 kCyan{0, 255, 255, 255};
// Off the centre of the 64 × 48 camera frame, so a crop around this face cannot be mistaken for
// the fallback crop around the middle.
const ImageRect kFace{40, 20, 16, 16};

// Builds compositor services around the two fakes. The drawing function shares ownership of the
// record, so it stays valid for as long as the compositor keeps the function.
CameraBubbleServices services(std::shared_ptr<FaceDetector> detector, std::shared_ptr<BubbleCalls> calls,
                              CameraBubbleServices::EffectMaker makeEffect = {})
{
    return {std::move(detector),
            [calls](const GraphicsImage&, const ImageRect& face, const VideoCommentAttributes& fitted,
                    const ImageRect& renderRect) -> std::optional<GraphicsImage> {
                std::lock_guard lock(calls->mutex);
                calls->faces.push_back(face);
                calls->renderRects.push_back(renderRect);
                calls->fitted.push_back(fitted);
                // The answer is the same whatever face or look comes in; tests check the arguments
                // in the record and the drawing by its colour.
                return solidImage(PixelRect{10, 10, 20, 20}, kMagenta);
            },
            std::move(makeEffect)};
}

// Camera movies of 192 × 192 at 10 frames a second, written once per test program: two seconds
// of a test pattern, no face in it, followed by a second of the portrait of tests/fixtures/faces.
struct CameraMovies {
    // Must stay the first member: the paths below are initialised from it, and members are
    // initialised in the order of their declaration.
    wren::test::TemporaryFolder folder;
    std::filesystem::path pattern = folder.path() / "pattern.mov";
    std::filesystem::path patternThenFace = folder.path() / "pattern-then-face.mov";
    std::filesystem::path notAMovie = folder.path() / "notes.mov";

    CameraMovies()
    {
        const std::string testPattern = "testsrc2=size=192x192:rate=10:duration=2";
        // A key frame every half second: the frames the face is looked for in.
        const std::string encode = " -c:v libx264 -preset ultrafast -crf 10 -g 5 -pix_fmt yuv420p ";
        // The paths stand in single quotes because std::system hands the command to a shell.
        const std::string onlyPattern =
            "ffmpeg -v error -y -f lavfi -i " + testPattern + encode + "'" + pattern.string() + "'";
        // The still portrait is looped at 10 frames a second for one second, giving 10 frames. The
        // concat filter needs inputs of the same size, pixel format and pixel aspect, so both are
        // brought to yuv420p and an aspect of 1; nothing scales the portrait, which therefore has
        // to be 192 × 192 itself.
        const std::string withFace = "ffmpeg -v error -y -f lavfi -i " + testPattern +
                                     " -loop 1 -framerate 10 -t 1 -i '" CORVANE_FIXTURES_DIR "/faces/astronaut.jpg'"
                                     " -filter_complex '[0:v]format=yuv420p,setsar=1[a];[1:v]format=yuv420p,"
                                     "setsar=1[b];[a][b]concat=n=2:v=1:a=0'" +
                                     encode + "'" + patternThenFace.string() + "'";
        // EXPECT and not ASSERT, since the ASSERT macros return from the function and cannot be
        // used in a constructor.
        EXPECT_EQ(std::system(onlyPattern.c_str()), 0);
        EXPECT_EQ(std::system(withFace.c_str()), 0);
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test opens it.
        std::ofstream(notAMovie) << "not a movie at all";
    }
};

const CameraMovies& cameraMovies()
{
    // A local static is built on the first call, once even when threads race for it, so ffmpeg
    // runs only if a test asks for a movie.
    static const CameraMovies movies;
    return movies;
}

// The marker frame of 200 × 100 in a padding of 20 with a camera track (4) and its bubble,
// played from the camera movie given.
std::shared_ptr<CorvaneVideoCompositionInstruction>
bubbleInstruction(std::filesystem::path cameraMovie = cameraMovies().pattern)
{
    // The render area is the frame plus the padding on both sides: 200 + 2 × 20 = 240 wide and 100
    // + 2 × 20 = 140 high.
    auto instruction = testing::plainInstruction({240, 140});
    instruction->snapshotAttributes->imageAttributes.padding = Padding(20);
    // Has to match the key of the camera frame in withCamera, or the compositor finds no camera
    // picture for the bubble.
    instruction->videoCommentTrackId = 4;
    instruction->videoCommentFile = std::move(cameraMovie);
    instruction->movieAttributes->showVideoComment = true;
    return instruction;
}

// The source frames by track: the marker frame of the recording on 1 and a white 64 × 48 camera
// frame on 4. The camera size decides the fallback crop and the fitted look that tests expect.
std::map<TrackId, SharedFrame> withCamera()
{
    return {{1, testing::markerFrame(200, 100)}, {4, testing::solidFrame(64, 48, {255, 255, 255, 255})}};
}

// Start and duration are in seconds, so (1, 2) runs from second 1 to second 3 of the composition.
EffectAttributes cameraEffect(std::string name, double start, double duration)
{
    EffectAttributes attributes;
    attributes.effectName = std::move(name);
    attributes.startTime = MediaTime{start, 1};
    attributes.duration = MediaTime{duration, 1};
    return attributes;
}

// An effect whose bubble is a cyan square, or none; it keeps the context it was given.
class FakeCameraEffect final : public EffectProtocol {
public:
    FakeCameraEffect(bool withImage, std::shared_ptr<std::vector<EffectContext>> seen)
        : givesImage(withImage), contexts(std::move(seen))
    {
    }
    AffineTransform transform() const override { return {}; }
    std::optional<GraphicsImage> apply(const GraphicsImage&, const EffectContext& context) override
    {
        // Recorded before the choice below, so a call that gives no image counts as well.
        contexts->push_back(context);
        if (!givesImage) return std::nullopt;
        return solidImage(PixelRect{10, 10, 20, 20}, kCyan);
    }

private:
    bool givesImage;
    // Shared with the test, which can still read the contexts when the compositor has let go of
    // the effect.
    std::shared_ptr<std::vector<EffectContext>> contexts;
};

// The fake's square covers 10 to 30 on both axes from the bottom-left corner, while the composed
// frame counts its rows from the top. A point 15 above the bottom is therefore read at 140 - 15.
TEST(CameraBubble, IsDrawnOverTheDecoratedFrameWithTheFace)
{
    auto calls = std::make_shared<BubbleCalls>();
    CorvaneVideoCompositor compositor(services(std::make_shared<FakeFaceDetector>(1, kFace), calls));
    const auto instruction = bubbleInstruction();
    const ComposedFrame frame = compose(compositor, instruction, withCamera());
    ASSERT_TRUE(frame.composed());

    // Laid out in the render area, from its bottom-left corner.
    EXPECT_EQ(frame.at(15, 140 - 15), kMagenta);
    // Column 35 is right of the square, which ends at 30, and row 125 is below the marker frame,
    // which ends at 120, so the black of the padding shows.
    EXPECT_EQ(frame.at(35, 140 - 15), (Rgba8{0, 0, 0, 255}));
    ASSERT_EQ(calls->count(), 1);
    EXPECT_EQ(calls->faces[0], kFace);
    EXPECT_EQ(calls->renderRects[0], (ImageRect{0, 0, 240, 140}));
    // The drawing function must receive the look already fitted to the 64 × 48 camera frame, not
    // the raw attributes of the movie.
    EXPECT_EQ(calls->fitted[0].borderAttributes.cornerRadius,
              instruction->movieAttributes->videoCommentAttributes.fitted(64, 48).borderAttributes.cornerRadius);

    // At half the size, the bubble halves with the frame.
    const ComposedFrame half = compose(compositor, instruction, withCamera(), RationalTime::zero(), MediaSize{120, 70});
    // The square now covers 5 to 15, so the point 10 from the left and the bottom lies in its
    // middle.
    EXPECT_EQ(half.at(10, 70 - 10), kMagenta);
}

// The movie's (key) frames are looked at every half second from its start until one shows a face;
// that face crops every frame, also those drawn before it or where the camera shows none.
TEST(CameraBubble, IsCroppedAroundTheFaceOfItsMovieInEveryFrame)
{
    // The fallback when no face is known: the middle half of the 64 × 48 camera frame, starting a
    // quarter in (16, 12) and half as large (32 × 24).
    const ImageRect centre{16, 12, 32, 24};
    const struct {
        const char* name;
        std::filesystem::path movie;
        int faceFromDetection;
        ImageRect face;
        int detections;
        std::size_t errors;
    } cases[] = {
        {"a face in the third frame looked at", cameraMovies().pattern, 3, kFace, 3, 0},
        {"no face in any frame", cameraMovies().pattern, 0, centre, 4, 0}, // at 0, 0.5, 1 and 1.5 s
        {"no camera movie known", {}, 1, centre, 0, 0},
        // FFmpeg's own complaint, and ours.
        {"a camera movie that cannot be read", cameraMovies().notAMovie, 1, centre, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Detector, record and compositor are new for each case, so no face or count carries over
        // from the one before.
        auto calls = std::make_shared<BubbleCalls>();
        auto detector = std::make_shared<FakeFaceDetector>(c.faceFromDetection, kFace);
        CorvaneVideoCompositor compositor(services(detector, calls));
        testing::CapturedLog log(wren::LogLevel::error);
        // Out of order on purpose: the first frame drawn is the latest one, and 0.0 comes before
        // the second at which the third detection finds the face. All three must still get the
        // same crop.
        for (const double seconds : {1.9, 0.0, 1.0}) {
            const ComposedFrame frame =
                compose(compositor, bubbleInstruction(c.movie), withCamera(), RationalTime::fromSeconds(seconds, 600));
            ASSERT_TRUE(frame.composed());
            EXPECT_EQ(frame.at(15, 140 - 15), kMagenta);
            EXPECT_EQ(calls->faces.back(), c.face);
        }
        // The movie is looked at once, whatever the number of frames drawn.
        EXPECT_EQ(detector->calls, c.detections);
        // Three frames are drawn but the unreadable movie gives two errors in all, so a failed
        // look is remembered as well and not tried again for each frame.
        EXPECT_EQ(log.errors().size(), c.errors);

    }
}

// Sixteen requests are started without waiting for an answer, so several may need the face before
// the first detection is done. They have to share that one result.
TEST(CameraBubble, DetectsTheFaceOnceUnderConcurrentFirstUse)
{
    auto calls = std::make_shared<BubbleCalls>();
    auto detector = std::make_shared<FakeFaceDetector>(1, kFace);
    CorvaneVideoCompositor compositor(services(detector, calls));
    const auto instruction = bubbleInstruction();
    std::vector<std::future<CompositionResult>> results;
    for (int i = 0; i < 16; ++i) {
        // A promise can only be moved, whereas a shared pointer to it lets the completion be
        // copied.
        auto answer = std::make_shared<std::promise<CompositionResult>>();
        results.push_back(answer->get_future());
        compositor.startRequest(testing::makeRequest(instruction, withCamera(), RationalTime::zero(), {240, 140},
                                                     [answer](const CompositionResult& r) { answer->set_value(r); }));
    }
    // Waiting for every answer first matters: afterwards no thread adds to the record, and the
    // loop below can read the faces without the lock.
    for (auto& result : results) EXPECT_EQ(result.get().status, CompositionResult::Status::composed);
    EXPECT_EQ(detector->calls, 1);
    for (const ImageRect& face : calls->faces) EXPECT_EQ(face, kFace);
    EXPECT_EQ(calls->count(), 16);
}

// Each case takes away one thing the bubble needs. The frame must still be composed, only without
// asking for a bubble.
TEST(CameraBubble, IsLeftOutWithoutCameraOrUsableLook)
{
    auto withoutTrack = bubbleInstruction();
    withoutTrack->videoCommentTrackId.reset();
    auto hidden = bubbleInstruction();
    hidden->movieAttributes->showVideoComment = false;
    auto zeroZoom = bubbleInstruction();
    zeroZoom->movieAttributes->videoCommentAttributes.zoom = 0;
    auto nanZoom = bubbleInstruction();
    // NaN compares false with every number, so a check such as zoom <= 0 alone would let it
    // through; it needs a case of its own beside 0.
    nanZoom->movieAttributes->videoCommentAttributes.zoom = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        std::shared_ptr<const CorvaneVideoCompositionInstruction> instruction;
        std::map<TrackId, SharedFrame> frames;
    } cases[] = {
        {"no camera track", withoutTrack, withCamera()},
        {"no camera frame", bubbleInstruction(), {{1, testing::markerFrame(200, 100)}}},
        {"bubble switched off", hidden, withCamera()},
        {"zoom of 0", zeroZoom, withCamera()},
        {"zoom that is no number", nanZoom, withCamera()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto calls = std::make_shared<BubbleCalls>();
        CorvaneVideoCompositor compositor(services(std::make_shared<FakeFaceDetector>(1, kFace), calls));
        const ComposedFrame frame = compose(compositor, c.instruction, c.frames);
        ASSERT_TRUE(frame.composed());
        EXPECT_EQ(calls->count(), 0);
        // The count shows that the fake was not asked; the pixel shows that nothing else painted
        // its square.
        EXPECT_NE(frame.at(15, 140 - 15), kMagenta);
    }
}

// Frames are composed at second 2. An effect starting at 5 is not running yet; of "appear" (1 to
// 3) and "hide" (0 to 9) both run, and the first in the list is applied, not the one that started
// first. Without an image from the effect, the plain magenta bubble is drawn instead.
TEST(CameraBubble, TheFirstRunningCameraEffectDrawsIt)
{
    struct Case {
        const char* name;
        std::vector<EffectAttributes> effects;
        bool effectGivesImage;
        Rgba8 bubble;
        // The complete list of logged errors in order; an empty one means that the case must stay
        // silent.
        std::vector<std::string> errors;
        int effectCalls;
    };
    const Case cases[] = {
        {"no effect running", {cameraEffect("appear", 5, 1)}, true, kMagenta, {}, 0},
        {"an effect's bubble", {cameraEffect("appear", 1, 2), cameraEffect("hide", 0, 9)}, true, kCyan, {}, 1},
        {"an effect without an image", {cameraEffect("appear", 1, 2)}, false, kMagenta, {"unable to apply effect"}, 1},
        {"an unknown name", {cameraEffect("sparkle", 0, 9)}, true, kMagenta,
         {"unknown video comment effect named sparkle"}, 0},
        {"no camera effect", {cameraEffect("zoom", 0, 9)}, true, kMagenta, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto contexts = std::make_shared<std::vector<EffectContext>>();
        const bool givesImage = c.effectGivesImage;
        auto makeEffect = [contexts, givesImage](const EffectAttributes& attributes, const ImageRect&,
                                                 const VideoCommentAttributes&,
                                                 const MediaSize&) -> std::unique_ptr<EffectProtocol> {
            // Gives nothing for "sparkle" and for "zoom" alike, yet only "sparkle" is expected to
            // log an error: an effect that is known but not for the camera has to be passed over
            // quietly.
            if (attributes.effectName != "appear" && attributes.effectName != "hide") return nullptr;
            return std::make_unique<FakeCameraEffect>(givesImage, contexts);
        };
        auto instruction = bubbleInstruction();
        instruction->movieAttributes->videoCommentAttributes.effects = c.effects;
        auto calls = std::make_shared<BubbleCalls>();
        CorvaneVideoCompositor compositor(services(std::make_shared<FakeFaceDetector>(1, kFace), calls, makeEffect));
        testing::CapturedLog log(wren::LogLevel::error);
        const ComposedFrame frame = compose(compositor, instruction, withCamera(), RationalTime{2, 1});
        ASSERT_TRUE(frame.composed());
        EXPECT_EQ(frame.at(15, 140 - 15), c.bubble);
        EXPECT_EQ(log.errors(), c.errors);
        // An ASSERT, because front() below needs at least one context. In the case with two
        // running effects, a size of 1 also proves that the second was not applied.
        ASSERT_EQ(static_cast<int>(contexts->size()), c.effectCalls);
        if (c.effectCalls > 0) {
            // The effect gets its own time, counted from its start: 2 - 1 = 1 second. The time in
            // the whole composition stays 2.
            EXPECT_EQ(contexts->front().time, (RationalTime{1, 1}));
            EXPECT_EQ(contexts->front().compositionTime, (RationalTime{2, 1}));
            EXPECT_TRUE(contexts->front().cropAnimation);
        }
    }
}

// The frames of the camera movie at the times, as a player or an export hands them over: decoded,
// in the movie's own format.
std::vector<SharedFrame> cameraFrames(const std::filesystem::path& movie, const std::vector<RationalTime>& times)
{
    std::vector<SharedFrame> frames;
    const auto asset = MediaAsset::open(movie);
    // A failure to open the movie or to find its track is passed on to the reader, so the one
    // check on the reader covers all three steps.
    const auto track = asset ? (*asset)->firstTrack(MediaType::video) : std::unexpected(asset.error());
    auto reader = track ? VideoFrameReader::make(**asset, *track) : std::unexpected(track.error());
    EXPECT_TRUE(reader);
    // The empty list makes the caller's comparison of sizes fail, which ends the test there.
    if (!reader) return frames;
    for (const RationalTime& time : times) {
        auto frame = (*reader)->frame(time, VideoOutputSettings{AV_PIX_FMT_NONE});
        EXPECT_TRUE(frame);
        // A frame that cannot be read leaves a null entry, so that the frames and the times keep
        // the same indexes.
        frames.push_back(frame ? frame->frame : nullptr);
    }
    return frames;
}

// The player and every export draw the same bubble at a time, whatever order and threads their
// frames are drawn in: before the face appears in the movie (its last second), the bubble is
// already cropped around it.
TEST(CameraBubble, IsTheSameWhateverTheOrderAndCompositorOfItsFrames)
{
    const std::filesystem::path movie = cameraMovies().patternThenFace;
    const auto detector = FaceDetector::make();
    ASSERT_NE(detector, nullptr) << "the frontal-face cascade of opencv-data is missing";
    const auto face = VideoCommentFaces(detector).face(movie);
    ASSERT_TRUE(face) << "no face found in the portrait's frames";
    // The middle of the 192 × 192 picture is (96, 96), so a face near (85, 145) moves the crop
    // well away from the fallback, which the last check of this test relies on.
    EXPECT_NEAR(face->x + face->width / 2, 85, 15);
    EXPECT_NEAR(face->y + face->height / 2, 145, 15);

    std::vector<RationalTime> times;
    // In units of 1/600 second a movie frame lasts 60, and the extra 30 aims at its middle, away
    // from the borders between frames. The times are 0.05, 0.35 and so on to 2.75 s; the last
    // three, from 2.15 s, show the portrait.
    for (int tenth = 0; tenth < 30; tenth += 3) times.push_back(RationalTime(tenth * 60 + 30, 600));
    const std::vector<SharedFrame> frames = cameraFrames(movie, times);
    ASSERT_EQ(frames.size(), times.size());
    // A square bubble of 80 × 80 showing 64 × 64 camera pixels around the face.
    const auto instruction = bubbleInstruction(movie);
    // A reference into the instruction, so the changes below apply to every run that uses it.
    VideoCommentAttributes& look = instruction->movieAttributes->videoCommentAttributes;
    look = testing::plainSquareBubble();
    look.faceSize = {64, 64};
    look.size = {80, 80};
    auto sources = [&](std::size_t index) {
        return std::map<TrackId, SharedFrame>{{1, testing::markerFrame(200, 100)}, {4, frames[index]}};
    };

    std::vector<std::size_t> forward(times.size());
    for (std::size_t index = 0; index < forward.size(); ++index) forward[index] = index;
    std::vector<std::size_t> reverse(forward.rbegin(), forward.rend());
    std::vector<std::size_t> shuffled = forward;
    // A fixed seed, so each run of the test shuffles in the same way and a failure can be
    // repeated.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(37));

    // Each run on a compositor of its own, with faces of its own unless it shares the process's.
    using Frames = std::vector<QImage>;
    auto oneByOne = [&](const std::vector<std::size_t>& order, CameraBubbleServices bubbleServices) {
        CorvaneVideoCompositor compositor(std::move(bubbleServices));
        Frames drawn(times.size());
        // Stored under the frame's index and not in drawing order, so runs in different orders can
        // be compared entry by entry.
        for (const std::size_t index : order) drawn[index] = compose(compositor, instruction, sources(index), times[index]).image();
        return drawn;
    };
    auto allAtOnce = [&](const std::vector<std::size_t>& order) {
        // The compositor lives until the end of the lambda, after every result has been collected.
        CorvaneVideoCompositor compositor(CameraBubbleServices{detector, {}, {}});
        std::vector<std::future<CompositionResult>> results(times.size());
        for (const std::size_t index : order) {
            auto answer = std::make_shared<std::promise<CompositionResult>>();
            results[index] = answer->get_future();
            compositor.startRequest(testing::makeRequest(instruction, sources(index), times[index], {240, 140},
                                                         [answer](const CompositionResult& r) { answer->set_value(r); }));
        }
        Frames drawn;
        // Collected by index, whatever order the requests were started or finished in.
        for (auto& result : results) drawn.push_back(ComposedFrame{result.get()}.image());
        return drawn;
    };
    // The reference is drawn forwards. Its first frames come long before the portrait, so a face
    // found only while drawing would make the backwards run differ from it.
    const Frames expected = oneByOne(forward, {detector, {}, {}});
    const struct {
        const char* name;
        Frames drawn;
    } runs[] = {
        {"backwards", oneByOne(reverse, {detector, {}, {}})},
        {"shuffled", oneByOne(shuffled, {detector, {}, {}})},
        {"backwards on the process's faces", oneByOne(reverse, {})},
        {"all at once, on several threads", allAtOnce(reverse)},
        {"all at once, shuffled", allAtOnce(shuffled)},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        for (std::size_t index = 0; index < times.size(); ++index) {
            // Two null images would compare equal, so the image has to be checked before the
            // comparison.
            ASSERT_FALSE(run.drawn[index].isNull());
            EXPECT_TRUE(run.drawn[index] == expected[index]) << "at " << times[index].seconds() << " s";
        }
    }

    // Without the face, the pattern's frames would be cropped elsewhere.
    CorvaneVideoCompositor centred(CameraBubbleServices{detector, {}, {}});
    // The empty path is passed on purpose: leaving the argument out would select the pattern
    // movie.
    auto withoutMovie = bubbleInstruction({});
    withoutMovie->movieAttributes->videoCommentAttributes = instruction->movieAttributes->videoCommentAttributes;
    // Guards the comparisons above: if the face did not change the crop, they would all pass
    // without proving anything.
    EXPECT_FALSE(compose(centred, withoutMovie, sources(0), times[0]).image() == expected[0]);
}

} // namespace
} // namespace corvane
