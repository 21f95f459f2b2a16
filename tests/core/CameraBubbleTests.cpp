#include "CorvaneCore/composition/CameraBubble.h"

#include "CorvaneCore/composition/CorvaneVideoCompositor.h"
#include "CorvaneCore/composition/effects/FaceDetector.h"
#include "tests/core/CompositorTesting.h"
#include "tests/platform/GraphicsTestSupport.h"
#include "tests/support/CapturedLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <limits>
#include <mutex>
#include <vector>

namespace corvane {
namespace {

using testing::compose;
using testing::ComposedFrame;

// Finds the face from its n-th detection on (never with 0).
class FakeFaceDetector final : public FaceDetector {
public:
    FakeFaceDetector(int firstFaceCall, ImageRect foundFace) : faceFromCall(firstFaceCall), face(foundFace) {}

    std::optional<ImageRect> firstFace(const GraphicsImage&) const override
    {
        const int call = ++calls;
        if (faceFromCall > 0 && call >= faceFromCall) return face;
        return std::nullopt;
    }

    mutable std::atomic<int> calls = 0;
    int faceFromCall;
    ImageRect face;
};

// What the plain bubble was asked to draw; it answers a magenta square of 20 at (10, 10).
struct BubbleCalls {
    std::mutex mutex;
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
const ImageRect kFace{40, 20, 16, 16};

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
                return solidImage(PixelRect{10, 10, 20, 20}, kMagenta);
            },
            std::move(makeEffect)};
}

// The marker frame of 200 × 100 in a padding of 20 with a camera track (4) and its bubble.
std::shared_ptr<CorvaneVideoCompositionInstruction> bubbleInstruction()
{
    auto instruction = testing::plainInstruction({240, 140});
    instruction->snapshotAttributes->imageAttributes.padding = Padding(20);
    instruction->videoCommentTrackId = 4;
    instruction->movieAttributes->showVideoComment = true;
    return instruction;
}

std::map<TrackId, SharedFrame> withCamera()
{
    return {{1, testing::markerFrame(200, 100)}, {4, testing::solidFrame(64, 48, {255, 255, 255, 255})}};
}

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
        contexts->push_back(context);
        if (!givesImage) return std::nullopt;
        return solidImage(PixelRect{10, 10, 20, 20}, kCyan);
    }

private:
    bool givesImage;
    std::shared_ptr<std::vector<EffectContext>> contexts;
};

TEST(CameraBubble, IsDrawnOverTheDecoratedFrameWithTheFace)
{
    auto calls = std::make_shared<BubbleCalls>();
    CorvaneVideoCompositor compositor(services(std::make_shared<FakeFaceDetector>(1, kFace), calls));
    const auto instruction = bubbleInstruction();
    const ComposedFrame frame = compose(compositor, instruction, withCamera());
    ASSERT_TRUE(frame.composed());
    frame.image().save("/tmp/corvane-compositor-bubble.png");

    // Laid out in the render area, from its bottom-left corner.
    EXPECT_EQ(frame.at(15, 140 - 15), kMagenta);
    EXPECT_EQ(frame.at(35, 140 - 15), (Rgba8{0, 0, 0, 255}));
    ASSERT_EQ(calls->count(), 1);
    EXPECT_EQ(calls->faces[0], kFace);
    EXPECT_EQ(calls->renderRects[0], (ImageRect{0, 0, 240, 140}));
    EXPECT_EQ(calls->fitted[0].borderAttributes.cornerRadius,
              instruction->movieAttributes->videoCommentAttributes.fitted(64, 48).borderAttributes.cornerRadius);

    // At half the size, the bubble halves with the frame.
    const ComposedFrame half = compose(compositor, instruction, withCamera(), RationalTime::zero(), MediaSize{120, 70});
    EXPECT_EQ(half.at(10, 70 - 10), kMagenta);
}

TEST(CameraBubble, IsCroppedAroundTheCentreUntilAFaceIsFoundThenKeepsIt)
{
    auto calls = std::make_shared<BubbleCalls>();
    auto detector = std::make_shared<FakeFaceDetector>(3, kFace);
    CorvaneVideoCompositor compositor(services(detector, calls));
    const ImageRect centre{16, 12, 32, 24};
    const struct {
        ImageRect face;
        int detections;
    } frames[] = {{centre, 1}, {centre, 2}, {kFace, 3}, {kFace, 3}, {kFace, 3}};
    for (const auto& expected : frames) {
        const ComposedFrame frame = compose(compositor, bubbleInstruction(), withCamera());
        ASSERT_TRUE(frame.composed());
        EXPECT_EQ(frame.at(15, 140 - 15), kMagenta);
        EXPECT_EQ(calls->faces.back(), expected.face);
        EXPECT_EQ(detector->calls, expected.detections);
    }
    // A new compositor starts again without a face.
    CorvaneVideoCompositor another(services(std::make_shared<FakeFaceDetector>(0, kFace), calls));
    compose(another, bubbleInstruction(), withCamera());
    EXPECT_EQ(calls->faces.back(), centre);
}

TEST(CameraBubble, DetectsTheFaceOnceUnderConcurrentFirstUse)
{
    auto calls = std::make_shared<BubbleCalls>();
    auto detector = std::make_shared<FakeFaceDetector>(1, kFace);
    CorvaneVideoCompositor compositor(services(detector, calls));
    const auto instruction = bubbleInstruction();
    std::vector<std::future<CompositionResult>> results;
    for (int i = 0; i < 16; ++i) {
        auto answer = std::make_shared<std::promise<CompositionResult>>();
        results.push_back(answer->get_future());
        compositor.startRequest(testing::makeRequest(instruction, withCamera(), RationalTime::zero(), {240, 140},
                                                     [answer](const CompositionResult& r) { answer->set_value(r); }));
    }
    for (auto& result : results) EXPECT_EQ(result.get().status, CompositionResult::Status::composed);
    EXPECT_EQ(detector->calls, 1);
    EXPECT_EQ(calls->count(), 16);
}

TEST(CameraBubble, IsLeftOutWithoutCameraOrUsableLook)
{
    auto withoutTrack = bubbleInstruction();
    withoutTrack->videoCommentTrackId.reset();
    auto hidden = bubbleInstruction();
    hidden->movieAttributes->showVideoComment = false;
    auto zeroZoom = bubbleInstruction();
    zeroZoom->movieAttributes->videoCommentAttributes.zoom = 0;
    auto nanZoom = bubbleInstruction();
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
        EXPECT_NE(frame.at(15, 140 - 15), kMagenta);
    }
}

TEST(CameraBubble, TheFirstRunningCameraEffectDrawsIt)
{
    struct Case {
        const char* name;
        std::vector<EffectAttributes> effects;
        bool effectGivesImage;
        Rgba8 bubble;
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
        ASSERT_EQ(static_cast<int>(contexts->size()), c.effectCalls);
        if (c.effectCalls > 0) {
            EXPECT_EQ(contexts->front().time, (RationalTime{1, 1}));
            EXPECT_EQ(contexts->front().compositionTime, (RationalTime{2, 1}));
            EXPECT_TRUE(contexts->front().cropAnimation);
        }
    }
}

} // namespace
} // namespace corvane
