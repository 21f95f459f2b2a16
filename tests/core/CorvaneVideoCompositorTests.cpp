/*
 * Checks composed movie frames by their pixels. Source frames of a known pattern go through an
 * instruction and the compositor into a frame read back top row first, so a pixel tells where it
 * came from and what changed it. The chain of timed effects is also tested alone, with fakes that
 * record what they receive, and the overlay, key and subtitle layers are built directly to serve
 * as references. The failure tests check status, pixels and log, and the last tests compare ways
 * of rendering and converting frames pixel for pixel.
 */
#include "CorvaneCore/composition/CorvaneVideoCompositor.h"

#include "CorvaneCore/composition/CompositorFrames.h"
#include "CorvaneCore/composition/HotKeyCompositionLayer.h"
#include "CorvaneCore/composition/OverlayCompositionLayer.h"
#include "CorvaneCore/composition/SubtitlesCompositionLayer.h"
#include "CorvaneCore/composition/TimedEffectChain.h"
#include "tests/core/CompositorTesting.h"
#include "tests/core/InputMetadataTesting.h"
#include "tests/platform/GraphicsTestSupport.h"
#include "tests/support/CapturedLog.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <cmath>
#include <cstring>
#include <limits>

namespace corvane {
namespace {

using testing::compose;
using testing::ComposedFrame;
using testing::plainInstruction;

constexpr double compositorNan = std::numeric_limits<double>::quiet_NaN();
constexpr Rgba8 kOpaqueBlack{0, 0, 0, 255};

// The marker frame of 200 × 100 in a look with a padding of 20: laid out at 240 × 140.
std::shared_ptr<CorvaneVideoCompositionInstruction> paddedInstruction()
{
    // The size has to agree with the padding, 200 + 2 × 20 by 100 + 2 × 20, because the tests find
    // source pixel (x, y) at (20 + x, 20 + y).
    auto instruction = plainInstruction({240, 140});
    instruction->snapshotAttributes->imageAttributes.padding = Padding(20);
    return instruction;
}

// Track 1 is the main video track that plainInstruction names; under another number the compositor
// would find no main frame.
std::map<TrackId, SharedFrame> markerFrames() { return {{1, testing::markerFrame(200, 100)}}; }

EffectAttributes effect(std::string name, MediaTime start, MediaTime duration)
{
    EffectAttributes attributes;
    attributes.effectName = std::move(name);
    attributes.startTime = start;
    attributes.duration = duration;
    return attributes;
}

EffectAttributes effect(std::string name, double start, double duration)
{
    // Seconds become counts of 1/600: 0.5 s is 300 / 600. The overload above takes a MediaTime as
    // it is, for times that cannot be written this way, such as NaN.
    return effect(std::move(name), MediaTime{start * 600, 600}, MediaTime{duration * 600, 600});
}

// Uses the same 600 steps a second as the effects, so that a frame time can meet the start or end
// of an effect exactly.
RationalTime rationalSeconds(double value) { return RationalTime::fromSeconds(value, 600); }

TEST(CorvaneVideoCompositor, LaysTheFrameOutInTheSnapshotDecoration)
{
    CorvaneVideoCompositor compositor;
    const ComposedFrame frame = compose(compositor, paddedInstruction(), markerFrames());
    ASSERT_TRUE(frame.composed());
    ASSERT_EQ(frame.width(), 240);
    ASSERT_EQ(frame.height(), 140);

    // Every source pixel lands 20 pixels right and down, unchanged; black all round.
    for (const auto& [x, y] : {std::pair{0, 0}, {199, 0}, {0, 99}, {199, 99}, {57, 31}})
        EXPECT_EQ(frame.at(20 + x, 20 + y), (Rgba8{std::uint8_t(x), std::uint8_t(y), 100, 255})) << x << "," << y;
    // The picture covers columns 20 to 219 and rows 20 to 119, so these points lie in the corner,
    // the right and the bottom padding.
    for (const auto& [x, y] : {std::pair{5, 5}, {230, 70}, {120, 135}})
        EXPECT_EQ(frame.at(x, y), kOpaqueBlack) << x << "," << y;
}

TEST(CorvaneVideoCompositor, ScalesToTheRequestSizeOnlyAtTheEnd)
{
    // The padding scales with the frame: at half size the source pixels (2x, 2y) and
    // (2x + 1, 2y + 1) meet at (10 + x, 10 + y); at a quarter, each pixel averages a block of 4 × 4.
    struct Case {
        double scale;
        std::vector<std::pair<int, int>> pixels;
    };
    const Case cases[] = {
        {0.5, {{0, 0}, {40, 20}, {99, 49}}},
        {0.25, {{1, 1}, {20, 10}, {48, 23}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        CorvaneVideoCompositor compositor;
        // Both scales give whole sizes, 120 × 70 and 60 × 35, so the frame's integer size can be
        // compared with them directly.
        const MediaSize size{240 * c.scale, 140 * c.scale};
        const ComposedFrame frame =
            compose(compositor, paddedInstruction(), markerFrames(), RationalTime::zero(), size);
        ASSERT_TRUE(frame.composed());
        ASSERT_EQ(frame.width(), size.width);
        ASSERT_EQ(frame.height(), size.height);
        const double step = 1 / c.scale;
        for (const auto& [x, y] : c.pixels) {
            const Rgba8 p = frame.at(int(20 * c.scale) + x, int(20 * c.scale) + y);
            // An output pixel covers step source pixels, step × x to step × x + step - 1, whose
            // mean is step × x + (step - 1) / 2. At a quarter, x = 20 covers 80 to 83 and shows
            // 81.5, and the tolerance of 1 takes up the rounding.
            EXPECT_NEAR(p.r, step * x + (step - 1) / 2, 1) << x;
            EXPECT_NEAR(p.g, step * y + (step - 1) / 2, 1) << y;
            EXPECT_EQ(p.a, 255);
        }
        EXPECT_EQ(frame.at(1, 1), kOpaqueBlack);
    }
}

TEST(CorvaneVideoCompositor, AppliesTheTimedEffectsOnlyWhenAsked)
{
    // Disappearing at its end: the video is clear over the black background.
    auto instruction = paddedInstruction();
    instruction->movieAttributes->effects = {effect("disappear", 0, 1)};
    CorvaneVideoCompositor compositor;

    const ComposedFrame applied = compose(compositor, instruction, markerFrames(), rationalSeconds(1));
    EXPECT_EQ(applied.at(20 + 150, 20 + 50), kOpaqueBlack);

    // The instruction is shared with the first request, and changing it here relies on compose
    // having waited for that request's answer.
    instruction->applyEffects = false;
    const ComposedFrame notApplied = compose(compositor, instruction, markerFrames(), rationalSeconds(1));
    EXPECT_EQ(notApplied.at(20 + 150, 20 + 50), (Rgba8{150, 50, 100, 255}));
    // The decoration is still drawn.
    EXPECT_EQ(notApplied.width(), 240);
    EXPECT_EQ(notApplied.at(5, 5), kOpaqueBlack);
}

TEST(CorvaneVideoCompositor, ChainsTheEffectsRunningAtTheFrameTime)
{
    // Each appear effect is half way at 1 s: alone it halves the video, chained it quarters it.
    struct Case {
        const char* name;
        std::vector<EffectAttributes> effects;
        double opacity;
    };
    // An effect outside its time, one whose name makes nothing and one whose times are unusable
    // are passed over and do not fail the frame. At 1 s, the pair from 0 to 0.5 and from 1.5 to
    // 2.5 leaves the video untouched, and "Zoom" with a capital makes no effect.
    const Case cases[] = {
        {"none", {}, 1},
        {"one appearing", {effect("appear", 0, 2)}, 0.5},
        {"two overlapping", {effect("appear", 0, 2), effect("appear", 0.5, 1)}, 0.25},
        {"one over, one to come", {effect("appear", 0, 0.5), effect("appear", 1.5, 1)}, 1},
        {"names that make no effect", {effect("Zoom", 0, 2), effect("blur", 0, 2), effect("none", 0, 2)}, 1},
        {"times without a media time",
         {effect("appear", MediaTime{compositorNan, 1}, MediaTime{2, 1}), effect("appear", MediaTime{0, 1}, MediaTime{1e300, 1})},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto instruction = paddedInstruction();
        instruction->movieAttributes->effects = c.effects;
        CorvaneVideoCompositor compositor;
        const ComposedFrame frame = compose(compositor, instruction, markerFrames(), rationalSeconds(1));
        ASSERT_TRUE(frame.composed());
        // The last column holds the highest red, 199, where a wrong opacity shows most. The
        // background is opaque black, so an opacity of 0.25 leaves about 199 × 0.25 = 49.75.
        EXPECT_NEAR(frame.at(20 + 200 - 1, 20 + 50).r, 199 * c.opacity, 2);
    }
}

// Local time counts from the effect's start, so 3.5 s in the film is 1.5 s for an effect that
// starts at 2. The unusable times at the end are a NaN start, an infinite duration, and 9.3e18,
// which is above the largest signed 64-bit integer of about 9.22e18.
TEST(TimedEffectChain, AnEffectRunsFromItsStartToItsEndBothIncluded)
{
    const EffectAttributes attributes = effect("appear", 2, 3);
    const std::pair<double, bool> cases[] = {{1.99, false}, {2, true}, {3.5, true}, {5, true}, {5.01, false}};
    for (const auto& [time, runs] : cases) {
        const auto local = effectLocalTime(attributes, rationalSeconds(time));
        EXPECT_EQ(local.has_value(), runs) << time;
        if (local) {
            EXPECT_DOUBLE_EQ(local->seconds(), time - 2);
        }
    }
    // A start or duration without a media time runs at no time, not at every time.
    for (const EffectAttributes& broken : {effect("appear", MediaTime{compositorNan, 1}, MediaTime{3, 1}),
                                           effect("appear", MediaTime{2, 1}, MediaTime{INFINITY, 1}),
                                           effect("appear", MediaTime{9.3e18, 1}, MediaTime{9.3e18, 1})})
        EXPECT_FALSE(effectLocalTime(broken, rationalSeconds(3)));
}

// Moves the frame by its transform and keeps the context it was given; gives no image when asked.
class FakeTimedEffect final : public EffectProtocol {
public:
    FakeTimedEffect(AffineTransform moves, bool givesImage, std::vector<EffectContext>& seen,
                    std::vector<ImageRect>& extents)
        : moves_(moves), givesImage_(givesImage), seen_(seen), extents_(extents)
    {
    }
    AffineTransform transform() const override { return moves_; }
    std::optional<GraphicsImage> apply(const GraphicsImage& image, const EffectContext& context) override
    {
        // Recorded before the failing return, so an effect that gives no image still counts as
        // having run.
        seen_.push_back(context);
        extents_.push_back(image.extent());
        if (!givesImage_) return std::nullopt;
        return image.transformed(moves_);
    }

private:
    AffineTransform moves_;
    bool givesImage_;
    // Refers to the lists of FakeEffects: the chain owns the effect and may destroy it, while the
    // records stay for the test to read.
    std::vector<EffectContext>& seen_;
    std::vector<ImageRect>& extents_;
};

// "shift" moves by 10 to the right, "double" doubles the size, "fail" gives no image.
struct FakeEffects {
    // Filled together with extents, so that one index in both lists means the same call of apply,
    // in the order of the calls.
    std::vector<EffectContext> contexts;
    std::vector<ImageRect> extents;

    TimedEffectMaker maker()
    {
        // The maker keeps a pointer to this object, which must outlive any compositor that holds
        // the maker; the tests therefore declare the FakeEffects first.
        return [this](const EffectAttributes& attributes, const MediaSize&,
                      std::shared_ptr<const Metadata>) -> std::unique_ptr<EffectProtocol> {
            if (attributes.effectName == "shift")
                return std::make_unique<FakeTimedEffect>(AffineTransform::translation(10, 0), true, contexts, extents);
            if (attributes.effectName == "double")
                return std::make_unique<FakeTimedEffect>(AffineTransform::scale(2, 2), true, contexts, extents);
            if (attributes.effectName == "fail")
                return std::make_unique<FakeTimedEffect>(AffineTransform{}, false, contexts, extents);
            // No effect at all, which the chain skips. That differs from "fail", whose effect
            // exists but gives no image and so ends the chain.
            return nullptr;
        };
    }
};

TEST(TimedEffectChain, EachEffectWorksOnTheOneBeforeAndTheTransformsAddUp)
{
    FakeEffects effects;
    MovieAttributes movie;
    movie.cropAnimation = true;
    // At 2.5 s the first shift, from 1 to 3, and the double, from 2 to 3, are running. The unknown
    // one covers that time too but makes nothing, and the last shift has yet to start, so two
    // calls are expected.
    movie.effects = {effect("shift", 1, 2), effect("unknown", 0, 9), effect("double", 2, 1), effect("shift", 5, 1)};
    // The two rectangles differ, so a context that received one in place of the other would be
    // noticed.
    const EffectFrame frame{rationalSeconds(2.5), {240, 140}, {0, 0, 200, 100}, {5, 5, 50, 50}};
    const GraphicsImage image = solidImage(PixelRect{0, 0, 200, 100}, kRed);
    const auto result = applyEffects(image, frame, movie, nullptr, effects.maker());
    ASSERT_TRUE(result);
    // The order matters: a shift of 10 that is then doubled ends at 20, whereas doubling first
    // would leave it at 10.
    EXPECT_EQ(result->transform, AffineTransform::translation(10, 0).then(AffineTransform::scale(2, 2)));
    EXPECT_EQ(result->ciImage.extent(), (ImageRect{20, 0, 400, 200}));
    ASSERT_EQ(effects.extents.size(), 2u);
    EXPECT_EQ(effects.extents[1], (ImageRect{10, 0, 200, 100})); // the output of the first
    ASSERT_EQ(effects.contexts.size(), 2u);
    // Each effect gets the time since its own start, 2.5 - 1 and 2.5 - 2, while compositionTime
    // stays that of the frame.
    EXPECT_EQ(effects.contexts[0].time, rationalSeconds(1.5));
    EXPECT_EQ(effects.contexts[1].time, rationalSeconds(0.5));
    for (const EffectContext& context : effects.contexts) {
        EXPECT_EQ(context.compositionTime, rationalSeconds(2.5));
        EXPECT_TRUE(context.cropAnimation);
        EXPECT_EQ(context.sourceRect, frame.sourceRect);
        EXPECT_EQ(context.contentRect, frame.contentRect);
    }

    // Added last, after two effects that succeed: the chain still gives no result, not the image
    // reached so far.
    movie.effects.push_back(effect("fail", 0, 9));
    EXPECT_FALSE(applyEffects(image, frame, movie, nullptr, effects.maker()));
}

TEST(CorvaneVideoCompositorFailures, AnEffectWithoutImageFailsTheFrame)
{
    FakeEffects effects;
    auto instruction = paddedInstruction();
    instruction->movieAttributes->effects = {effect("fail", 0, 1)};
    testing::CapturedLog log(wren::LogLevel::error);
    // The maker passed in replaces the usual one, so effect names are looked up in FakeEffects.
    CorvaneVideoCompositor compositor({}, effects.maker());
    const ComposedFrame frame = compose(compositor, instruction, markerFrames(), rationalSeconds(0.5));
    EXPECT_EQ(frame.result.status, CompositionResult::Status::failed);
    EXPECT_EQ(frame.result.errorCode, 1);
    EXPECT_EQ(log.errors(), std::vector<std::string>{"unable to apply image effect"});
    // Effects switched off are not even made.
    instruction->applyEffects = false;
    EXPECT_TRUE(compose(compositor, instruction, markerFrames(), rationalSeconds(0.5)).composed());
    // Still the single context from the first frame, so no effect ran in the second.
    EXPECT_EQ(effects.contexts.size(), 1u);
}

TEST(CorvaneVideoCompositor, InAnOverlayTheEffectsSeeWhereTheVideoLies)
{
    QImage picture(200, 200, QImage::Format_RGBA8888_Premultiplied);
    picture.fill(Qt::blue);
    auto instruction = plainInstruction({100, 100});
    SnapshotAttributes& look = *instruction->snapshotAttributes;
    look.drawOverlay = true;
    look.overlayAttributes.image = Image(picture);
    // The outer shape is as large as the composed frame, 100 × 100, and the inner one as large as
    // the video, 60 × 60.
    look.overlayAttributes.outerShape = OverlayShape(wren::Rect(50, 50, 100, 100));
    look.overlayAttributes.innerShapes = {OverlayShape(wren::Rect(70, 70, 60, 60))};
    instruction->movieAttributes->effects = {effect("shift", 0, 1)};
    const std::map<TrackId, SharedFrame> frames{{1, testing::solidFrame(60, 60, kRed)}};

    // The layer gets the video image directly, so its request needs no source frames, and no
    // completion because it is never started.
    OverlayCompositionLayer overlay(testing::makeRequest(instruction, {}, rationalSeconds(0.5), {100, 100}, nullptr),
                                    solidImage(PixelRect{0, 0, 60, 60}, kRed));
    const auto overlaid = overlay.image();
    ASSERT_TRUE(overlaid);

    FakeEffects effects;
    CorvaneVideoCompositor compositor({}, effects.maker());
    const ComposedFrame frame = compose(compositor, instruction, frames, rationalSeconds(0.5));
    ASSERT_TRUE(frame.composed());
    ASSERT_EQ(effects.contexts.size(), 1u);
    EXPECT_EQ(effects.contexts[0].sourceRect, (ImageRect{0, 0, 60, 60}));
    // sourceRect stays in the video's own coordinates, from 0, while contentRect is where the
    // layer puts the video within the overlay picture.
    EXPECT_EQ(effects.contexts[0].contentRect, overlay.imageExtend());
    // The effect receives the finished overlay picture, not the bare video.
    EXPECT_EQ(effects.extents[0], overlaid->extent());
}

// The changed pixels of a frame when a layer is switched on, against the layer's own image.
struct LayerCase {
    const char* name;
    Position position;
    // False means the opposite edge, right or bottom.
    bool atLeft, atTop;
};
// Opposite corners: a layer that ignored its position would fail one of the two.
constexpr LayerCase kLayerCases[] = {
    {"top left", Position::topLeft, true, true},
    {"bottom right", Position::bottomRight, false, false},
};

TEST(CorvaneVideoCompositor, DrawsTheKeysPressedAtTheirAnchor)
{
    // Command-C pressed 1 s after the first entry: shown from 1.25 s to 2.25 s, fully at 1.75 s.
    auto metadata =
        testing::metadataWith({testing::entry(0), testing::entry(1).withKey(1, 8, "c"), testing::entry(1.5)});
    // The ranges come from the entries, so this has to follow their creation and precede the first
    // request that draws keys.
    metadata->computeHotKeyRanges();
    for (const LayerCase& c : kLayerCases) {
        SCOPED_TRACE(c.name);
        auto instruction = plainInstruction({400, 200});
        instruction->metadata = metadata;
        instruction->movieAttributes->hotKeyAttributes.position = c.position;
        instruction->movieAttributes->hotKeyAttributes.padding = Padding(0.05);
        instruction->movieAttributes->hotKeyAttributes.scale = 0.1;
        const std::map<TrackId, SharedFrame> frames{{1, testing::solidFrame(400, 200, kOpaqueBlack)}};
        CorvaneVideoCompositor compositor;
        // plainInstruction switches the keys off, so this frame is the plain background. The flag
        // set next is the one difference between the two frames, and the changed pixels belong to
        // the key layer.
        const ComposedFrame without = compose(compositor, instruction, frames, rationalSeconds(1.75));
        instruction->movieAttributes->hotKeyAttributes.showHotKey = true;
        const ComposedFrame with = compose(compositor, instruction, frames, rationalSeconds(1.75));

        const auto request = testing::makeRequest(instruction, {}, rationalSeconds(1.75), {400, 200}, nullptr);
        const auto caps = HotKeyCompositionLayer(request).image();
        ASSERT_TRUE(caps);
        const testing::Box changed = testing::differingBox(with, without);
        ASSERT_FALSE(changed.empty());
        // The layer's extent may end between pixels while the box counts whole ones, hence the
        // tolerance of 1.
        EXPECT_NEAR(changed.left, caps->extent().minX(), 1);
        EXPECT_NEAR(changed.right, caps->extent().maxX(), 1);
        // Image extents count rows from the bottom and the box counts them from the top, so the
        // lower edge minY lies at row 200 - minY.
        EXPECT_NEAR(changed.bottom, 200 - caps->extent().minY(), 1);
        // The padding of 0.05 is a share of the frame: 0.05 × 400 = 20 columns and 0.05 × 200 = 10
        // rows. The comparison works both ways, so at the bottom right neither margin may appear
        // at the left or top.
        EXPECT_EQ(changed.left == 20, c.atLeft);
        EXPECT_EQ(changed.top == 10, c.atTop);
    }
}

TEST(CorvaneVideoCompositor, DrawsTheSubtitlesAtTheirAnchor)
{
    SubtitleAttributes subtitle;
    subtitle.text = "Hello";
    subtitle.startTime = MediaTime{0, 1};
    subtitle.duration = MediaTime{10, 1};
    subtitle.font = Font::ofSize(30);
    for (const LayerCase& c : kLayerCases) {
        SCOPED_TRACE(c.name);
        auto instruction = plainInstruction({400, 200});
        SubtitlesAttributes& style = instruction->movieAttributes->subtitlesAttributes;
        style.subtitles = {subtitle};
        style.position = c.position;
        style.backgroundType = SubtitlesAttributes::BackgroundType::color;
        const std::map<TrackId, SharedFrame> frames{{1, testing::solidFrame(400, 200, kOpaqueBlack)}};
        CorvaneVideoCompositor compositor;
        const ComposedFrame without = compose(compositor, instruction, frames, rationalSeconds(1));
        // Set after the first frame was composed, with the whole style already in place, so this
        // flag alone separates the two frames.
        instruction->movieAttributes->hasSubstitles = true;
        const ComposedFrame with = compose(compositor, instruction, frames, rationalSeconds(1));

        const auto request = testing::makeRequest(instruction, {}, rationalSeconds(1), {400, 200}, nullptr);
        const auto layer = SubtitlesCompositionLayer(request, std::nullopt).image();
        ASSERT_TRUE(layer);
        const testing::Box changed = testing::differingBox(with, without);
        ASSERT_FALSE(changed.empty());
        // A layer pixel as black as the video counts as unchanged, so the box may be smaller than
        // the layer. The extent is therefore a limit with a pixel to spare, not an exact match as
        // for the keys.
        EXPECT_GE(changed.left, layer->extent().minX() - 1);
        EXPECT_LE(changed.right, layer->extent().maxX() + 1);
        // 400 - right is the margin left on the right side; the layer sits at the side with the
        // smaller margin. The rows work the same way.
        EXPECT_EQ(changed.left < 400 - changed.right, c.atLeft);
        EXPECT_EQ(changed.top < 200 - changed.bottom, c.atTop);
    }
}

TEST(CorvaneVideoCompositorFailures, AreLoggedAndFinishTheRequest)
{
    auto withoutLook = paddedInstruction();
    withoutLook->snapshotAttributes.reset();
    auto withoutMovie = paddedInstruction();
    withoutMovie->movieAttributes.reset();

    struct Case {
        const char* name;
        std::shared_ptr<const CorvaneVideoCompositionInstruction> instruction;
        MediaSize renderSize;
        const char* message;
    };
    // Missing snapshot attributes, missing movie attributes and, further down, an instruction of
    // another kind share one message. The texts are compared letter for letter, so rewording one
    // in the compositor means changing it here as well.
    const Case cases[] = {
        {"no snapshot attributes", withoutLook, {240, 140}, "snapshotAttrinbutes not found"},
        {"no movie attributes", withoutMovie, {240, 140}, "snapshotAttrinbutes not found"},
        {"no output size", paddedInstruction(), {0, 0}, "no valid pixel buffer found"},
        {"an output size that is no number", paddedInstruction(), {compositorNan, 140}, "no valid pixel buffer found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh log for each case, so that the comparison below finds the one message of this
        // request and nothing from the case before.
        testing::CapturedLog log(wren::LogLevel::error);
        CorvaneVideoCompositor compositor;
        const ComposedFrame frame =
            compose(compositor, c.instruction, markerFrames(), RationalTime::zero(), c.renderSize);
        EXPECT_EQ(frame.result.status, CompositionResult::Status::failed);
        EXPECT_EQ(frame.result.errorCode, 1);
        EXPECT_EQ(log.errors(), std::vector<std::string>{c.message});
    }

    // An instruction of another kind.
    testing::CapturedLog log(wren::LogLevel::error);
    CorvaneVideoCompositor compositor;
    // compose accepts just the compositor's own kind of instruction, so the request is built by
    // hand here. The promise is held by a shared pointer because the completion has to be copyable
    // and a promise is not.
    auto answer = std::make_shared<std::promise<CompositionResult>>();
    auto future = answer->get_future();
    compositor.startRequest(std::make_shared<CompositionRequest>(
        RationalTime::zero(), MediaSize{240, 140}, VideoCompositionInstruction{}, markerFrames(),
        [answer](const CompositionResult& result) { answer->set_value(result); }));
    // get blocks until the completion runs, so a failing request that was never answered would
    // hang the test instead of failing it.
    EXPECT_EQ(future.get().status, CompositionResult::Status::failed);
    EXPECT_EQ(log.errors(), std::vector<std::string>{"snapshotAttrinbutes not found"});
}

TEST(CorvaneVideoCompositorFailures, NoMainVideoFrameGivesOpaqueBlack)
{
    auto withoutTrack = paddedInstruction();
    withoutTrack->mainVideoTrackId.reset();
    using Case = std::pair<std::shared_ptr<const CorvaneVideoCompositionInstruction>, std::map<TrackId, SharedFrame>>;
    // The main frame is absent in three ways: the instruction names no track, the request brings
    // no frames, or the frame has no pixels. Unlike the failures above, the request still ends as
    // composed, at the requested size, and the cause shows in the log alone.
    const Case cases[] = {
        {withoutTrack, markerFrames()},
        {paddedInstruction(), {}},
        {paddedInstruction(), {{1, shareFrame(av_frame_alloc())}}}, // a frame without pixels
    };
    for (const auto& [instruction, frames] : cases) {
        testing::CapturedLog log(wren::LogLevel::error);
        CorvaneVideoCompositor compositor;
        const ComposedFrame frame = compose(compositor, instruction, frames);
        ASSERT_TRUE(frame.composed());
        EXPECT_EQ(frame.width(), 240);
        for (const auto& [x, y] : {std::pair{0, 0}, {120, 70}, {239, 139}}) EXPECT_EQ(frame.at(x, y), kOpaqueBlack);
        EXPECT_EQ(log.errors(), std::vector<std::string>{"unable to get sourcePixelBuffer"});
    }
}

TEST(CorvaneVideoCompositorFailures, ARenderSizeWithoutAreaDrawsTheFrameUnscaled)
{
    auto instruction = paddedInstruction();
    // A layout size of 0 × 0 offers nothing to divide the output size by, so no scale can be
    // worked out and the frame is drawn at its own size.
    instruction->internalrenderSize = {0, 0};
    CorvaneVideoCompositor compositor;
    // The output size has to be passed here: compose would otherwise take the layout size, now 0 ×
    // 0, and the request would fail for lack of an output frame.
    const ComposedFrame frame =
        compose(compositor, instruction, markerFrames(), RationalTime::zero(), MediaSize{240, 140});
    ASSERT_TRUE(frame.composed());
    EXPECT_EQ(frame.at(20 + 57, 20 + 31), (Rgba8{57, 31, 100, 255}));
}

TEST(CompositorFrames, BandsRenderTheSamePixelsAsOnePass)
{
    // A blurred picture reads beyond each band: the seams must not show.
    QImage picture(300, 400, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgba((x * 7) % 256, (y * 5) % 256, 90, 255));
    // Blurring spreads the picture past its edges, and the crop brings it back to the 300 × 400
    // that renderScaled is told.
    const GraphicsImage image =
        GraphicsImage::fromRaster(Raster::fromQImage(picture)).gaussianBlurred(6).cropped({0, 0, 300, 400});
    // Unscaled, at 0.7 and at 0.2, each keeping the proportions. When scaling down, an output row
    // draws on several source rows, so the seams between bands are tested there too.
    for (const MediaSize& frameSize : {MediaSize{300, 400}, MediaSize{210, 280}, MediaSize{60, 80}}) {
        SCOPED_TRACE(frameSize.width);
        const auto whole = makeOutputFrame(frameSize);
        const auto banded = makeOutputFrame(frameSize);
        // The last argument is the number of bands, one against four.
        renderScaled(image, {300, 400}, frameSize, *whole, 1);
        renderScaled(image, {300, 400}, frameSize, *banded, 4);
        // Rows are compared one by one over width × 4 bytes, because a row in memory may be longer
        // than its pixels and the rest has no defined content.
        for (int y = 0; y < whole->height; ++y)
            ASSERT_EQ(std::memcmp(whole->data[0] + y * whole->linesize[0], banded->data[0] + y * banded->linesize[0],
                                  whole->width * 4),
                      0)
                << "row " << y;
    }
}

TEST(CompositorFrames, RenderedFramesShowTheSamePixelsHoweverTheyAreMade)
{
    // A frame drawn unscaled in one band is the render's own raster, bottom row first in memory;
    // the others come from the pool. Each must show what renderScaled draws, and outlive the pool.
    QImage picture(320, 400, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgba((x * 7) % 256, (y * 5) % 256, 90, 255));
    const GraphicsImage image =
        GraphicsImage::fromRaster(Raster::fromQImage(picture)).gaussianBlurred(6).cropped({0, 0, 320, 400});
    // At 4 bytes a pixel, 320 columns make 1280 bytes or 20 blocks of 64, and 240 make 960 or 15
    // blocks. 300 columns make 1200 bytes, 18.75 blocks, so there a row of pixels ends inside a
    // block.
    const struct {
        const char* name;
        MediaSize frameSize;
        int bands;
    } cases[] = {
        {"unscaled, one band", {320, 400}, 1},
        {"unscaled, in bands", {320, 400}, 4},
        {"scaled", {240, 300}, 1},
        {"rows of no whole 64-byte blocks", {300, 375}, 1},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Declared outside the block so that the pool is gone before the pixels are read; a frame
        // that merely borrowed the pool's memory would break here.
        ffmpeg::FramePtr rendered;
        {
            OutputFramePool pool;
            rendered = renderFrame(image, {320, 400}, testCase.frameSize, pool, testCase.bands);
        }
        ASSERT_TRUE(rendered);
        const auto expected = makeOutputFrame(testCase.frameSize);
        renderScaled(image, {320, 400}, testCase.frameSize, *expected);
        ASSERT_EQ(rendered->width, expected->width);
        ASSERT_EQ(rendered->height, expected->height);
        // Row y is found from data[0] by linesize, whose sign gives the direction. With the bottom
        // row first in memory linesize is negative, so the offset needs a signed type.
        for (int y = 0; y < expected->height; ++y)
            ASSERT_EQ(std::memcmp(rendered->data[0] + std::ptrdiff_t(y) * rendered->linesize[0],
                                  expected->data[0] + std::ptrdiff_t(y) * expected->linesize[0], expected->width * 4),
                      0)
                << "row " << y;
    }
    OutputFramePool pool;
    // A width of 0.2 comes to no whole pixel, so there is no frame to give.
    EXPECT_FALSE(renderFrame(image, {320, 400}, {0.2, 400}, pool));
}

// A frame of the format whose picture is the marker pattern, converted by swscale.
SharedFrame markerFrameIn(AVPixelFormat format, int width, int height)
{
    // In the YUV formats neighbouring pixels share their colour values, so the result no longer
    // holds the exact marker colours. The test below therefore takes its expected pixels from the
    // converted frame, not from the pattern.
    const SharedFrame rgba = testing::markerFrame(width, height);
    ffmpeg::FramePtr frame = makeFrame(format, width, height);
    ffmpeg::ScaleContextPtr convert(
        sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, format, SWS_BICUBIC, nullptr, nullptr, nullptr));
    sws_scale(convert.get(), rgba->data, rgba->linesize, 0, height, frame->data, frame->linesize);
    return shareFrame(frame.release());
}

// The frame as the media layer hands frames over as RGBA (see VideoFrameReader), read back top row first.
QImage mediaLayerRgba(const AVFrame& frame)
{
    const ffmpeg::FramePtr rgba = makeFrame(AV_PIX_FMT_RGBA, frame.width, frame.height);
    // The size stays the same and only the format changes. The comparison with frameImage is
    // exact, so the scaling flag here has to lead to the same pixels as the conversion used there.
    ffmpeg::ScaleContextPtr convert(sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), frame.width,
                                                   frame.height, AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr,
                                                   nullptr));
    sws_scale(convert.get(), frame.data, frame.linesize, 0, frame.height, rgba->data, rgba->linesize);
    QImage image(frame.width, frame.height, QImage::Format_RGBA8888_Premultiplied);
    // Copied by rows, since the frame and the QImage may pad their rows differently.
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(image.scanLine(y), rgba->data[0] + y * rgba->linesize[0], std::size_t(frame.width) * 4);
    return image;
}

TEST(CompositorFrames, ADecodedFrameLooksAsTheMediaLayerWouldConvertIt)
{
    // The compositor takes the decoders' frames as they come, screen and camera in turn, and
    // keeps a conversion per kind of frame: each must still show as its own RGBA would.
    const struct {
        AVPixelFormat format;
        int width, height;
    } kinds[] = {{AV_PIX_FMT_YUV420P, 64, 48}, {AV_PIX_FMT_YUV420P, 30, 17}, {AV_PIX_FMT_YUVJ420P, 64, 48},
                 {AV_PIX_FMT_NV12, 32, 24},     {AV_PIX_FMT_RGBA, 20, 10},     {AV_PIX_FMT_YUV420P, 48, 64}};
    // The second round meets kinds that have been converted before, so a kept conversion has to
    // work again after others were used in between.
    for (int round = 0; round < 2; ++round) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(::testing::Message() << av_get_pix_fmt_name(kind.format) << " " << kind.width << "x"
                                              << kind.height << " round " << round);
            const SharedFrame frame = markerFrameIn(kind.format, kind.width, kind.height);
            const auto image = frameImage(*frame);
            ASSERT_TRUE(image);
            EXPECT_EQ(image->extent(), (ImageRect{0, 0, double(kind.width), double(kind.height)}));
            EXPECT_EQ(image->render(PixelRect{0, 0, kind.width, kind.height}).toQImage(), mediaLayerRgba(*frame));
        }
    }
}

} // namespace
} // namespace corvane
