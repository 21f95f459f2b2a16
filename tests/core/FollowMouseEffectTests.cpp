/*
 * Checks how an effect that zooms onto the recorded pointer divides its running time into areas
 * and turns them into a picture. The first tests compare the list from areasOfInterest(): dwells,
 * the moves joining them and a closing area of no length. Others hand such a list to the static
 * zoomRect(), which picks the window for one moment. The rest run apply() on a marker frame, with
 * enter, exit and content placement, and read transform() afterwards. Several share
 * restThenJump(), so a change to its entries shifts the expected times in all of those.
 */
#include "CorvaneCore/composition/effects/FollowMouseEffect.h"
#include "commons/logging/AppLogger.h"
#include "commons/logging/MemoryLogger.h"
#include "tests/core/EffectTestFrames.h"
#include "tests/core/InputMetadataTesting.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using namespace testing;
using AreaOfInterest = FollowMouseEffect::AreaOfInterest;
using AreaType = AreaOfInterest::AreaType;

constexpr MediaSize kRenderSize{1920, 1080};
// Zoom factor 2 halves both sides of this 200 × 100 source, hence the 100 × 50 windows below. The
// expected rectangles are in these units, not in those of kRenderSize.
const wren::Rect kSource{0, 0, kFrameWidth, kFrameHeight};

// Recorded locations are from the top-left corner: (x, y) shows at (x, 100 − y).
EntrySpec pointerAt(double seconds, double x, double y) { return entry(seconds).withLocation({x, y}); }

// The pointer rests at (50, 50), wanders inside the safe zone at 1 s, jumps to (150, 70) at 2 s
// and rests there until the 5 s effect ends.
std::shared_ptr<Metadata> restThenJump()
{
    // The entry at 1 s is only 10 across and 5 down from the first, so it opens no new dwell and
    // the window stays centred on (50, 50).
    return metadataWith({pointerAt(0, 50, 50), pointerAt(1, 60, 55), pointerAt(2, 150, 30), pointerAt(4, 150, 30)});
}

FollowMouseEffect followMouse(std::shared_ptr<const Metadata> metadata, std::vector<double> floats = {2},
                              double enter = 0, double exit = 0)
{
    EffectAttributes attributes = effectNamed("followmouse", 5, enter, exit);
    // The first float is the zoom factor; an empty list counts as factor 1.
    attributes.floatValues = std::move(floats);
    return FollowMouseEffect(attributes, std::move(metadata), kRenderSize);
}

// Times are seconds of the effect, not of the recording, which matters once the movie is trimmed.
// For a move, zoomRect is the window it ends at.
struct ExpectedArea {
    AreaType type;
    double start;
    double duration;
    wren::Rect zoomRect;
};

void expectAreas(const std::vector<AreaOfInterest>& areas, const std::vector<ExpectedArea>& expected)
{
    // A failed ASSERT leaves only this helper, not the calling test, but that is enough to keep
    // the loop from indexing past the shorter list.
    ASSERT_EQ(areas.size(), expected.size());
    for (std::size_t i = 0; i < areas.size(); ++i) {
        SCOPED_TRACE(areas[i].description());
        EXPECT_EQ(areas[i].areaType, expected[i].type);
        EXPECT_DOUBLE_EQ(areas[i].startTime.seconds(), expected[i].start);
        EXPECT_DOUBLE_EQ(areas[i].duration.seconds(), expected[i].duration);
        EXPECT_EQ(areas[i].zoomRect, expected[i].zoomRect);
    }
}

// Each origin is the centre less half a window, (50, 25): (150, 70) gives (100, 45) and (50, 20)
// gives (0, -5). The last one reaches below the frame, because the areas are not pushed back
// inside it.
const wren::Rect kLeftWindow{0, 25, 100, 50};    // around (50, 50)
const wren::Rect kRightWindow{100, 45, 100, 50}; // around (150, 70)
const wren::Rect kLowWindow{0, -5, 100, 50};     // around (50, 20)

// A dwell lasts until the pointer leaves its safe zone, and a move is centred on the change. With
// dwells 0 to 2 and 2 to 5, the move takes 1.5 to 2.5. Dwells shorter than a second are folded
// into one move: those from 1 to 2.5 s already fill 1.5 s, so nothing is taken from the
// neighbours. The single one from 2 to 2.3 s fills only 0.3 s, so 0.35 s comes from each side,
// giving 1.65 to 2.65.
TEST(FollowMouseEffect, DwellsJoinedByOneSecondMoves)
{
    const struct {
        const char* label;
        std::vector<EntrySpec> entries;
        std::vector<ExpectedArea> areas;
    } cases[] = {
        {"pointer within the safe zone",
         {pointerAt(0, 50, 50), pointerAt(1, 70, 55), pointerAt(3, 30, 45)},
         {{AreaType::mouse, 0, 5, kLeftWindow}, {AreaType::mouse, 5, 0, kLeftWindow}}},
        {"two dwells: the move takes half a second from each",
         {pointerAt(0, 50, 50), pointerAt(1, 60, 55), pointerAt(2, 150, 30), pointerAt(4, 150, 30)},
         {{AreaType::mouse, 0, 1.5, kLeftWindow},
          {AreaType::move, 1.5, 1, kRightWindow},
          {AreaType::mouse, 2.5, 2.5, kRightWindow},
          {AreaType::mouse, 5, 0, kRightWindow}}},
        {"short dwells over more than a second: the move keeps its length",
         {pointerAt(0, 50, 50), pointerAt(1, 150, 30), pointerAt(1.4, 50, 80), pointerAt(1.8, 150, 30),
          pointerAt(2.2, 50, 80), pointerAt(2.5, 150, 30)},
         {{AreaType::mouse, 0, 1, kLeftWindow},
          {AreaType::move, 1, 1.5, kRightWindow},
          {AreaType::mouse, 2.5, 2.5, kRightWindow},
          {AreaType::mouse, 5, 0, kRightWindow}}},
        {"a short dwell folds into the move, which lasts a second",
         {pointerAt(0, 50, 50), pointerAt(2, 150, 30), pointerAt(2.3, 50, 80)},
         {{AreaType::mouse, 0, 1.65, kLeftWindow},
          {AreaType::move, 1.65, 1, kLowWindow},
          {AreaType::mouse, 2.65, 2.35, kLowWindow},
          {AreaType::mouse, 5, 0, kLowWindow}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto metadata = metadataWith(c.entries);
        ASSERT_TRUE(metadata);
        expectAreas(followMouse(metadata).areasOfInterest(kSource), c.areas);
    }
}

// A movie trimmed to start 10 s into the recording follows the pointer from there on.
TEST(FollowMouseEffect, ATrimmedMovieFollowsThePointerOfTheStretchItShows)
{
    // With 10 s taken off, the entries at 10, 12 and 14 s fall at 0, 2 and 4 s, the times of
    // restThenJump(). The entry at 0 s lies before the stretch and the one at 16 s past its end;
    // were either used, the first or last window would differ.
    const auto metadata = metadataWith({pointerAt(0, 150, 30), pointerAt(10, 50, 50), pointerAt(12, 150, 30),
                                        pointerAt(14, 150, 30), pointerAt(16, 50, 50)});
    ASSERT_TRUE(metadata);
    EffectAttributes attributes = effectNamed("followmouse", 5, 0, 0);
    attributes.floatValues = {2};
    const FollowMouseEffect trimmed(attributes, metadata, kRenderSize, RationalTime(10, 1));
    expectAreas(trimmed.areasOfInterest(kSource), {{AreaType::mouse, 0, 1.5, kLeftWindow},
                                                   {AreaType::move, 1.5, 1, kRightWindow},
                                                   {AreaType::mouse, 2.5, 2.5, kRightWindow},
                                                   {AreaType::mouse, 5, 0, kRightWindow}});
}

TEST(FollowMouseEffect, AMoveRunsThroughTheCentresOfTheDwellsItFolds)
{
    // The dwell at (150, 70) lasts 0.3 s and gets no area of its own, so the path is the one place
    // where it still shows.
    const auto metadata = metadataWith({pointerAt(0, 50, 50), pointerAt(2, 150, 30), pointerAt(2.3, 50, 80)});
    const auto areas = followMouse(metadata).areasOfInterest(kSource);
    // Stops the test before areas[1] is read from a list that is too short.
    ASSERT_EQ(areas.size(), 4u);
    ASSERT_TRUE(areas[1].path);
    EXPECT_EQ(areas[1].fromRect, kLeftWindow);
    EXPECT_EQ(areas[1].path->elements, (std::vector<PathElement>{PathElement::move({50, 50}),
                                                                 PathElement::addLine({150, 70}),
                                                                 PathElement::addLine({50, 20})}));
}

// The move of restThenJump() runs from 1.5 s to 2.5 s, from (50, 50) to (150, 70).
TEST(FollowMouseEffect, AMoveStartsAndEndsSlowly)
{
    const auto areas = followMouse(restThenJump()).areasOfInterest(kSource);
    // The in-out exponential curve is 2^(20t − 10) / 2 in its first half. At 1.75 s, t is 0.25, so
    // the share is 2^−5 / 2 = 0.015625 and the centre is at (51.5625, 50.3125). The second half
    // mirrors it: 1 − 0.015625 at 2.25 s.
    const struct {
        double time;
        double share; // of the way along the path: the in-out exponential curve
        wren::Size size; // linear from 100 × 50 to 100 × 50, one unit less
    } cases[] = {
        {1.5, 0, {99, 49}},
        {1.75, 0.015625, {99, 49}},
        {2, 0.5, {99, 49}},
        {2.25, 0.984375, {99, 49}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        const wren::Rect window = FollowMouseEffect::zoomRect(at(c.time), areas, kSource);
        EXPECT_NEAR(window.midX(), 50 + 100 * c.share, 1e-9);
        EXPECT_NEAR(window.midY(), 50 + 20 * c.share, 1e-9);
        EXPECT_EQ(window.size, c.size);
    }
    // An area holds its start but not its end: 2.5 s already belongs to the dwell, whose window
    // has the full 100 × 50. After the last area the third argument comes back unchanged.
    EXPECT_EQ(FollowMouseEffect::zoomRect(at(2.5), areas, kSource), kRightWindow);
    EXPECT_EQ(FollowMouseEffect::zoomRect(at(7), areas, kSource), kSource);
}

TEST(FollowMouseEffect, ZoomRectangleOfEachKindOfArea)
{
    // The logger and the level are global to the process, so both are put back at the end. Level
    // error keeps lesser messages out of the exact comparison below.
    auto logger = std::make_shared<wren::MemoryLogger>();
    wren::AppLogger::installLogger(logger);
    const auto previousLevel = wren::AppLogger::level();
    wren::AppLogger::setLevel(wren::LogLevel::error);
    const wren::Rect fallback{1, 2, 3, 4};
    AreaOfInterest area;
    area.duration = at(1);
    area.zoomRect = kLeftWindow;
    // A mouse area that follows at 1 s with the same window. At 0.5 s the first area must decide
    // alone: if the later one were used instead, none and keyboardInput would give kLeftWindow
    // rather than the fallback.
    const AreaOfInterest later = [&] {
        AreaOfInterest copy = area;
        copy.startTime = at(1);
        copy.areaType = AreaType::mouse;
        return copy;
    }();
    const struct {
        AreaType type;
        wren::Rect expected;
    } cases[] = {
        {AreaType::none, fallback},
        {AreaType::mouse, kLeftWindow},
        {AreaType::keyboardInput, fallback},
        {AreaType::move, kLeftWindow}, // without a path
    };
    for (const auto& c : cases) {
        area.areaType = c.type;
        EXPECT_EQ(FollowMouseEffect::zoomRect(at(0.5), {area, later}, fallback), c.expected);
    }
    // The whole list is compared, so keyboardInput must log exactly once, and none must reach its
    // fallback without an error.
    EXPECT_EQ(logger->entries(), (std::vector<wren::MemoryLogger::Entry>{
                                     {wren::MemoryLogger::EntryType::error, "keyboardInput is not implemeted"}}));
    wren::AppLogger::setLevel(previousLevel);
    wren::AppLogger::installLogger(nullptr);
}

// restThenJump() with the 5 s effect: the left dwell until 1.5 s, the move until 2.5 s, the
// right dwell (kept inside the frame: (100, 45, 100, 50) reaches its top) until the end.
TEST(FollowMouseEffect, ZoomsTheFrameOntoTheWindow)
{
    // During enter and exit the window is mixed with the whole frame and its size is one unit
    // less: half way between 200 × 100 and 100 × 50 is 150 × 75, hence 149 × 74. With zoom 1 the
    // pointer rests away from the frame's centre, yet the whole frame is expected. For the
    // half-size content the window's corner becomes (35 + 0 / 2, 15 + 25 / 2) = (35, 27.5).
    const struct {
        const char* label;
        std::vector<double> floats;
        double enter;
        double exit;
        double time;
        ImageRect content;
        wren::Rect window;
    } cases[] = {
        {"zoom 2 on the first dwell", {2}, 0, 0, 0.5, frameRect(), kLeftWindow},
        {"zoom 2 on the second dwell", {2}, 0, 0, 4, frameRect(), {100, 45, 100, 50}},
        // 99 × 49 along the move, given the frame's proportions about its centre (100, 60).
        {"half way along the move", {2}, 0, 0, 2, frameRect(), {50.5, 35.25, 99, 49.5}},
        {"zoom 1 shows the whole frame", {1}, 0, 0, 0.5, frameRect(), kSource},
        {"no factor is zoom 1", {}, 0, 0, 3, frameRect(), kSource},
        {"entering: not zoomed at 0", {2}, 1, 0, 0, frameRect(), {0, 0, 199, 99}},
        {"entering: half way at 0.5 s", {2}, 1, 0, 0.5, frameRect(), {0, 12.5, 149, 74}},
        {"entering: there at 1 s", {2}, 1, 0, 1, frameRect(), kLeftWindow},
        {"leaving: half way", {2}, 0, 1, 4.5, frameRect(), {50, 22.5, 149, 74}},
        {"no exit: the whole frame at the end", {2}, 0, 0, 5, frameRect(), {0, 0, 199, 99}},
        // The video shown at half size from (35, 15), as an overlay places it: the window is
        // scaled by a half about the content's centre, onto the red marker.
        {"carried into the content", {2}, 0, 0, 0.5, {35, 15, 100, 50}, {35, 27.5, 50, 25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FollowMouseEffect effect = followMouse(restThenJump(), c.floats, c.enter, c.exit);
        EffectContext context = contextAt(c.time);
        context.contentRect = c.content;
        const auto result = effect.apply(markerFrame(), context);
        ASSERT_TRUE(result);
        EXPECT_TRUE(isFinite(effect.transform()));
        // However far the zoom goes, the result keeps the extent of the frame; only the part of
        // the picture inside it changes.
        expectExtent(*result, frameRect());
        expectMarkersThrough(*result, c.window);
    }
}

TEST(FollowMouseEffect, LeavingUsesTheEnterCurve)
{
    AffineTransform transforms[2];
    // The exit lasts from 4 to 5 s, so 4.5 s is half way. Linear and ease-out exponential are far
    // apart there, so equal transforms mean the exit curve had no say.
    const EasingFunction exitCurves[] = {EasingFunction::linear, EasingFunction::easeOutExpo};
    for (int i = 0; i < 2; ++i) {
        EffectAttributes attributes = effectNamed("followmouse", 5, 0, 1);
        attributes.floatValues = {2};
        attributes.enterTimingFunction = EasingFunction::easeInCubic;
        attributes.exitTimingFunction = exitCurves[i];
        FollowMouseEffect effect(attributes, restThenJump(), kRenderSize);
        // The time reaches the effect through apply(), so transform() can only be read after it.
        ASSERT_TRUE(effect.apply(markerFrame(), contextAt(4.5)));
        transforms[i] = effect.transform();
    }
    EXPECT_EQ(transforms[0], transforms[1]);
    // Cubic in at half way: an eighth of the way from the right dwell to the whole frame.
    FollowMouseEffect effect = followMouse(restThenJump(), {2}, 0, 1);
    // The counterpart to the equality above: with the helper's own enter curve, which is half way
    // at 4.5 s, the transform must differ. Otherwise the test would also pass if no curve counted
    // at all.
    EXPECT_NE(effect.apply(markerFrame(), contextAt(4.5)), std::nullopt);
    EXPECT_NE(effect.transform(), transforms[0]);
}

TEST(FollowMouseEffect, LeavesTheFrameWithNothingToFollowOrNoZoom)
{
    // Starts at 10 s, while the last entry of restThenJump() is at 4 s, so no position falls
    // within the effect.
    EffectAttributes late = effectNamed("followmouse", 5);
    late.startTime = seconds(10);
    late.floatValues = {2};
    const struct {
        const char* label;
        FollowMouseEffect effect;
    } cases[] = {
        {"no metadata", followMouse(nullptr)},
        {"no positions in the effect's range", FollowMouseEffect(late, restThenJump(), kRenderSize)},
        {"zoom factor 0", followMouse(restThenJump(), {0})},
        {"negative zoom factor", followMouse(restThenJump(), {-2})},
    };
    // Copied on purpose: the cases are const, and apply() changes the effect it is called on.
    for (auto c : cases) {
        SCOPED_TRACE(c.label);
        const auto result = c.effect.apply(markerFrame(), contextAt(0.5));
        ASSERT_TRUE(result);
        expectExtent(*result, frameRect());
        EXPECT_TRUE(isFinite(c.effect.transform()));
        expectMarkersThrough(*result, kSource);
    }
    // A window is the source divided by the factor, which has no meaning for 0, so there are no
    // areas at all and apply() leaves the frame as it is.
    EXPECT_TRUE(followMouse(restThenJump(), {0}).areasOfInterest(kSource).empty());
}

} // namespace
} // namespace corvane
