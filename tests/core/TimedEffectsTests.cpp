/*
 * Checks the timed composition effects against a small marker frame, with expected results worked
 * out by hand. A test builds EffectAttributes from a name, lengths and values in shares of the
 * frame, makes an effect through makeTimedEffect or a constructor, applies it at one instant and
 * inspects the image. Zoom and move rows name the window of the source frame that must be visible;
 * fade and focus rows read single pixels. Where transform() is checked, it is read after apply.
 * Effects without a usable rectangle or path must give the frame back unchanged.
 */
#include "CorvaneCore/composition/effects/AppearEffect.h"
#include "CorvaneCore/composition/effects/FocusEffect.h"
#include "CorvaneCore/composition/effects/MoveEffect.h"
#include "CorvaneCore/composition/effects/TimedEffects.h"
#include "CorvaneCore/composition/effects/ZoomEffect.h"
#include "CorvaneCore/composition/effects/ZoomInEffect.h"
#include "CorvaneCore/composition/effects/ZoomOutEffect.h"
#include "tests/core/EffectTestFrames.h"

#include <gtest/gtest.h>

#include <cstring>

namespace corvane {
namespace {

using namespace testing;

// Differs from the 200 × 100 marker frame. The expected windows are in frame units (half a frame
// is 100 × 50, not 960 × 540), so unit rectangles have to be scaled by the frame's extent and not
// by this size.
constexpr MediaSize kRenderSize{1920, 1080};

// Replaces the rectangle list with one rectangle in shares of the frame: {0.25, 0.25, 0.5, 0.5} of
// 200 × 100 is (50, 25, 100, 50). The attributes come in by value, so the caller's own set stays
// as it was.
EffectAttributes withRect(EffectAttributes attributes, wren::Rect unit)
{
    attributes.rectValues = {unit};
    return attributes;
}

bool samePixels(const Raster& a, const Raster& b)
{
    // Has to come first: the loop indexes the rows of both rasters by the height of a alone.
    if (a.bounds() != b.bounds()) return false;
    for (int r = 0; r < a.height(); ++r)
        if (std::memcmp(a.row(r), b.row(r), a.stride()) != 0) return false;
    return true;
}

// Demands the input frame back in extent and in every pixel, without tolerance, plus an identity
// transform. The ASSERT leaves only this helper when there is no image, so a caller's loop goes on
// with its next case.
void expectUnchanged(EffectProtocol& effect, const EffectContext& context)
{
    const auto result = effect.apply(markerFrame(), context);
    ASSERT_TRUE(result);
    expectExtent(*result, frameRect());
    EXPECT_TRUE(samePixels(renderFrame(*result), renderFrame(markerFrame())));
    EXPECT_EQ(effect.transform(), AffineTransform{});
}

// The match is exact: a capital letter or a trailing space gives a null pointer, as does an
// unknown name. "followmouse" is made even though the last argument is null here.
TEST(TimedEffects, MadeForTheirExactNamesOnly)
{
    const struct {
        const char* name;
        bool made;
    } cases[] = {
        {"zoom", true},  {"zoomin", true}, {"zoomout", true},    {"move", true},        {"focus", true},
        {"appear", true}, {"disappear", true}, {"followmouse", true}, {"none", false}, {"hide", false},
        {"fullscreen", false}, {"Zoom", false}, {"followMouse", false}, {"", false},     {"zoom ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(makeTimedEffect(effectNamed(c.name, 2), kRenderSize, nullptr) != nullptr, c.made) << c.name;
}

TEST(AppearEffect, FadesAlongASmoothstep)
{
    // A fade of no length is at its start at its one instant: 0 / 0 counts as no progress.
    const struct {
        const char* name;
        double duration;
        double time;
        int alpha;
    } cases[] = {
        {"appear", 2, 0, 0},      {"appear", 2, 1, 128},   {"appear", 2, 2, 255}, {"appear", 2, 0.5, 40},
        {"disappear", 2, 0, 255}, {"disappear", 2, 1, 128}, {"disappear", 2, 2, 0}, {"disappear", 2, 1.5, 40},
        {"appear", 0, 0, 0},      {"disappear", 0, 0, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.time) + " of " + std::to_string(c.duration));
        auto effect = makeTimedEffect(effectNamed(c.name, c.duration), kRenderSize, nullptr);
        const auto result = effect->apply(markerFrame(), contextAt(c.time));
        ASSERT_TRUE(result);
        const Raster raster = renderFrame(*result);
        // The background and a marker must fade alike, since the fade covers the whole frame. The
        // tolerance of 1 absorbs rounding, as for the half-way value 127.5.
        EXPECT_NEAR(raster.pixel(10, 10).a, c.alpha, 1);
        EXPECT_NEAR(raster.pixel(int(kRed.center.x), int(kRed.center.y)).a, c.alpha, 1);
        EXPECT_EQ(effect->transform(), AffineTransform{});
    }
}

// The zoom rectangle is the middle half of the frame, (50, 25, 100, 50), over 4 s with 1 s to
// enter and 1 s to exit.
TEST(ZoomEffect, EasesIntoTheRectangleAndBackOut)
{
    const struct {
        const char* label;
        EasingFunction enter;
        EasingFunction exit;
        double time;
        wren::Rect window;
    } cases[] = {
        {"enter start", EasingFunction::linear, EasingFunction::linear, 0, {0, 0, 199, 99}},
        {"enter middle", EasingFunction::linear, EasingFunction::linear, 0.5, {25, 12.5, 149, 74}},
        {"enter middle, cubic", EasingFunction::easeInCubic, EasingFunction::linear, 0.5, {6.25, 3.125, 186.5, 92.75}},
        {"held", EasingFunction::linear, EasingFunction::linear, 2, {50, 25, 100, 50}},
        {"exit start is still held", EasingFunction::linear, EasingFunction::linear, 3, {50, 25, 100, 50}},
        {"exit middle", EasingFunction::linear, EasingFunction::linear, 3.5, {25, 12.5, 149, 74}},
        {"exit middle, cubic", EasingFunction::linear, EasingFunction::easeInCubic, 3.5, {43.75, 21.875, 111.5, 55.25}},
        {"end", EasingFunction::linear, EasingFunction::linear, 4, {0, 0, 199, 99}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EffectAttributes attributes = withRect(effectNamed("zoom", 4, 1, 1), {0.25, 0.25, 0.5, 0.5});
        attributes.enterTimingFunction = c.enter;
        attributes.exitTimingFunction = c.exit;
        ZoomEffect effect(attributes);
        const auto result = effect.apply(markerFrame(), contextAt(c.time));
        ASSERT_TRUE(result);
        expectExtent(*result, frameRect());
        expectMarkersThrough(*result, c.window);
    }
}

TEST(ZoomEffect, KeepsTheRectangleInsideTheFrame)
{
    // (160, 80, 80, 40) sticks out at the right and top: it is moved back to (120, 60).
    ZoomEffect effect(withRect(effectNamed("zoom", 2), {0.8, 0.8, 0.4, 0.4}));
    // With neither enter nor exit the rectangle is held at both ends too, so all three instants
    // show the same window.
    for (const double time : {0.0, 1.0, 2.0}) {
        const auto result = effect.apply(markerFrame(), contextAt(time));
        ASSERT_TRUE(result);
        expectMarkersThrough(*result, {120, 60, 80, 40});
    }
}

TEST(ZoomEffect, KeepsWhatIsMovedBeyondTheFrameUnlessCropped)
{
    ZoomEffect effect(withRect(effectNamed("zoom", 2), {0.25, 0.25, 0.5, 0.5}));
    // The window (50, 25, 100, 50) is enlarged twofold to fill the frame, which puts the frame's
    // origin at (−50 · 2, −25 · 2) and its size at 400 × 200. Uncropped, the extent keeps all of
    // it.
    expectExtent(*effect.apply(markerFrame(), contextAt(1, false)), {-100, -50, 400, 200});
    expectExtent(*effect.apply(markerFrame(), contextAt(1, true)), frameRect());
}

// Zooming into the lower-left quarter (0, 0, 100, 50) scales the frame about its origin: the
// visible window at share e is (0, 0, 200 / (1 + e), 100 / (1 + e)).
TEST(ZoomInOutEffects, ScaleOverTheWholeDuration)
{
    // The share is the eased progress for zoomin and one minus it for zoomout: the cubic curve at
    // 1 s of 2 s gives 0.125 and 0.875. No unit is taken off these windows, unlike those of
    // ZoomEffect.
    const struct {
        const char* name;
        EasingFunction curve;
        double time;
        double share;
    } cases[] = {
        {"zoomin", EasingFunction::linear, 0, 0},      {"zoomin", EasingFunction::linear, 1, 0.5},
        {"zoomin", EasingFunction::linear, 2, 1},      {"zoomin", EasingFunction::easeInCubic, 1, 0.125},
        {"zoomout", EasingFunction::linear, 0, 1},     {"zoomout", EasingFunction::linear, 1, 0.5},
        {"zoomout", EasingFunction::linear, 2, 0},     {"zoomout", EasingFunction::easeInCubic, 1, 0.875},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.time));
        EffectAttributes attributes = withRect(effectNamed(c.name, 2), {0, 0, 0.5, 0.5});
        // Zoom in reads the enter curve, zoom out the exit curve; the other one must not count.
        if (std::string(c.name) == "zoomin") {
            attributes.enterTimingFunction = c.curve;
            // A curve far from the expected one, so that reading the wrong attribute would shift
            // the window and fail the row.
            attributes.exitTimingFunction = EasingFunction::easeOutExpo;
        } else {
            attributes.exitTimingFunction = c.curve;
            attributes.enterTimingFunction = EasingFunction::easeOutExpo;
        }
        auto effect = makeTimedEffect(attributes, kRenderSize, nullptr);
        const auto result = effect->apply(markerFrame(), contextAt(c.time));
        ASSERT_TRUE(result);
        expectMarkersThrough(*result, {0, 0, 200 / (1 + c.share), 100 / (1 + c.share)});
    }
}

TEST(ZoomInOutEffects, CropToTheFrameOnlyWhenAsked)
{
    auto effect = makeTimedEffect(withRect(effectNamed("zoomin", 2), {0, 0, 0.5, 0.5}), kRenderSize, nullptr);
    // At 2 s the share is 1 and the scale 2. The origin is the fixed point, so the frame grows
    // only to the right and upwards.
    expectExtent(*effect->apply(markerFrame(), contextAt(2, false)), {0, 0, 400, 200});
    expectExtent(*effect->apply(markerFrame(), contextAt(2, true)), frameRect());
}

// A window of half the frame's size travels along the path over 2 s.
TEST(MoveEffect, TravelsAlongThePath)
{
    const wren::Point straight[] = {{0.25, 0.5}, {0.75, 0.5}};       // (50, 50) to (150, 50)
    const wren::Point corner[] = {{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}}; // 100 across, 50 up
    const struct {
        const char* label;
        std::vector<wren::Point> points;
        double enter;
        double exit;
        double time;
        wren::Rect window;
    } cases[] = {
        {"start", {std::begin(straight), std::end(straight)}, 0, 0, 0, {0, 25, 100, 50}},
        {"quarter", {std::begin(straight), std::end(straight)}, 0, 0, 0.5, {25, 25, 100, 50}},
        {"middle", {std::begin(straight), std::end(straight)}, 0, 0, 1, {50, 25, 100, 50}},
        {"round the corner", {std::begin(corner), std::end(corner)}, 0, 0, 1.8, {100, 35, 100, 50}},
        {"entering", {std::begin(straight), std::end(straight)}, 1, 0, 0.5, {12.5, 12.5, 149, 74}},
        // Eased with the enter curve (cubic in), not the exit curve.
        {"leaving", {std::begin(straight), std::end(straight)}, 0, 1, 1.5, {65.625, 21.875, 111.5, 55.25}},
        {"single point", {{0.5, 0.5}}, 0, 0, 1, {50, 25, 100, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EffectAttributes attributes = withRect(effectNamed("move", 2, c.enter, c.exit), {0, 0, 0.5, 0.5});
        attributes.pointValues = c.points;
        // For "leaving", the path is at 0.75, so the window stands at (75, 25). The exit is half
        // over, which the cubic curve turns into 0.125, leaving 75 · 0.875 = 65.625 and 25 · 0.875
        // = 21.875.
        if (c.exit > 0) attributes.enterTimingFunction = EasingFunction::easeInCubic;
        attributes.exitTimingFunction = EasingFunction::easeOutExpo;
        MoveEffect effect(attributes, kRenderSize);
        const auto result = effect.apply(markerFrame(), contextAt(c.time));
        ASSERT_TRUE(result);
        expectExtent(*result, frameRect());
        expectMarkersThrough(*result, c.window);
    }
}

TEST(MoveEffect, LeavesTheFrameWithoutAPathOrOutsideIt)
{
    EffectAttributes outside = withRect(effectNamed("move", 2), {0, 0, 0.5, 0.5});
    // The centre starts at x = 300 and moves to 400, so the 100-wide window never touches the
    // 200-wide frame.
    outside.pointValues = {{1.5, 0.5}, {2, 0.5}};
    EffectAttributes noPoints = withRect(effectNamed("move", 2), {0, 0, 0.5, 0.5});
    EffectAttributes noRect = effectNamed("move", 2);
    noRect.pointValues = {{0.25, 0.5}, {0.75, 0.5}};
    for (const EffectAttributes& attributes : {outside, noPoints, noRect}) {
        MoveEffect effect(attributes, kRenderSize);
        expectUnchanged(effect, contextAt(1));
    }
}

// The focus rectangle is the middle half of the frame, (50, 25, 100, 50); the grey background
// (64) shows at (10, 10) and (150, 10) outside it and at (70, 30) inside it.
TEST(FocusEffect, DimsAroundTheRectangle)
{
    const struct {
        const char* label;
        std::vector<double> floats;
        double enter;
        double exit;
        double time;
        ImageRect content;
        int outside;       // at (10, 10)
        int outsideRight;  // at (150, 10)
        int insideCorner;  // at (51, 26), just inside the rectangle's corner
    } cases[] = {
        {"default level", {}, 0, 0, 1, frameRect(), 32, 32, 64},
        {"level 0.8", {0.8}, 0, 0, 1, frameRect(), 13, 13, 64},
        {"entering, an eighth of the level", {}, 1, 0, 0.5, frameRect(), 60, 60, 64},
        {"leaving", {}, 0, 1, 1.5, frameRect(), 60, 60, 64},
        {"exit start already leaves", {}, 0, 1, 1, frameRect(), 32, 32, 64},
        {"rounded corners", {0.5, 20}, 0, 0, 1, frameRect(), 32, 32, 32},
        {"only over the content", {}, 0, 0, 1, {0, 0, 100, 100}, 32, 64, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EffectAttributes attributes = withRect(effectNamed("focus", 2, c.enter, c.exit), {0.25, 0.25, 0.5, 0.5});
        attributes.floatValues = c.floats;
        FocusEffect effect(attributes, kRenderSize);
        EffectContext context = contextAt(c.time);
        // Dimming stops at the content's edge: with a content 100 wide, the pixel at x = 150 keeps
        // its 64 although it lies outside the focus rectangle.
        context.contentRect = c.content;
        const auto result = effect.apply(markerFrame(), context);
        ASSERT_TRUE(result);
        expectExtent(*result, frameRect());
        const Raster raster = renderFrame(*result);
        EXPECT_NEAR(raster.pixel(10, 10).r, c.outside, 1);
        EXPECT_NEAR(raster.pixel(150, 10).r, c.outsideRight, 1);
        EXPECT_NEAR(raster.pixel(51, 26).r, c.insideCorner, 1);
        // Compared exactly, as dimming must not touch the inside at all. The alpha of 255 below
        // shows that the outside gets darker, not transparent.
        EXPECT_EQ(raster.pixel(70, 30), kBackground);
        EXPECT_EQ(raster.pixel(10, 10).a, 255);
        EXPECT_EQ(raster.pixel(int(kBlue.center.x), int(kBlue.center.y)), kBlue.color);
        EXPECT_EQ(effect.transform(), AffineTransform{});
    }
}

TEST(FocusEffect, LeavesTheFrameWithoutARectangle)
{
    FocusEffect effect(effectNamed("focus", 2), kRenderSize);
    expectUnchanged(effect, contextAt(1));
}

// Without an exit the exit phase is over at once: the last instant shows the whole frame
// (one unit smaller, as every eased window is) instead of 0/0.
TEST(TimedEffects, WithoutAnExitEndOnTheWholeFrame)
{
    EffectAttributes zoom = withRect(effectNamed("zoom", 2), {0.25, 0.25, 0.5, 0.5});
    EffectAttributes move = withRect(effectNamed("move", 2), {0, 0, 0.5, 0.5});
    move.pointValues = {{0.25, 0.5}, {0.75, 0.5}};
    const struct {
        const char* label;
        EffectAttributes attributes;
        wren::Rect window;
    } cases[] = {
        {"zoom holds its rectangle to the end", zoom, {50, 25, 100, 50}},
        {"move", move, {0, 0, 199, 99}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto effect = makeTimedEffect(c.attributes, kRenderSize, nullptr);
        const auto result = effect->apply(markerFrame(), contextAt(2));
        ASSERT_TRUE(result);
        // A 0 / 0 in the exit share would show up here as a transform that is not finite.
        EXPECT_TRUE(isFinite(effect->transform()));
        expectMarkersThrough(*result, c.window);
    }

    FocusEffect focus(withRect(effectNamed("focus", 2), {0.25, 0.25, 0.5, 0.5}), kRenderSize);
    const auto undimmed = focus.apply(markerFrame(), contextAt(2));
    ASSERT_TRUE(undimmed);
    EXPECT_TRUE(samePixels(renderFrame(*undimmed), renderFrame(markerFrame())));
}

// Filling the frame from a window without width or height would need an endless scale. Two such
// rectangles with four effects each make eight cases, and each has to leave the frame alone.
TEST(TimedEffects, RectanglesWithoutAreaLeaveTheFrame)
{
    const wren::Rect noWidth{0.2, 0.2, 0, 0.5};
    const wren::Rect noHeight{0.2, 0.2, 0.5, 0};
    std::vector<EffectAttributes> effects;
    for (const wren::Rect& rect : {noWidth, noHeight}) {
        for (const char* name : {"zoom", "zoomin", "zoomout"}) effects.push_back(withRect(effectNamed(name, 2), rect));
        EffectAttributes move = withRect(effectNamed("move", 2), rect);
        move.pointValues = {{0.25, 0.5}, {0.75, 0.5}};
        effects.push_back(move);
    }
    for (const EffectAttributes& attributes : effects) {
        SCOPED_TRACE(attributes.effectName);
        auto effect = makeTimedEffect(attributes, kRenderSize, nullptr);
        // zoomout starts on the rectangle, the others hold it in the middle.
        expectUnchanged(*effect, contextAt(attributes.effectName == "zoomout" ? 0 : 1));
    }
}

} // namespace
} // namespace corvane
