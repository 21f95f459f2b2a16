/*
 * Checks the arithmetic behind a segment row on plain rectangles, times and numbers, with no
 * widget made. For a new segment, roomAt measures the free points on both sides of x, fits
 * compares their sum with the width, and insertionX picks the left edge. For a drag, a Room like
 * the one spaceAround measures goes into a DragStart, from which dragStep works out new times. An
 * empty result means that there is no place or no change.
 */
#include "Corvane/timeline/SegmentRules.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace corvane {
namespace {

using SegmentRules::DragStart;
using SegmentRules::DragTimes;
using SegmentRules::Room;

// The room spaceAround reports on a side without a neighbour. Passed to a drag, it leaves the
// row's ends and the minimum duration as the only limits.
constexpr double farAway = std::numeric_limits<double>::max();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double unbounded = std::numeric_limits<double>::infinity();

// Times at the drag's time scale, 600 units a second.
RationalTime at600(std::int64_t units) { return RationalTime(units, 600); }

// The handles are 10 points wide, and both limits belong to the middle: on 100 points, 10 and 90
// are middle and 90.1 is the right edge. On 15 points the right handle begins past 15 - 10 = 5, so
// x = 9 lies in both handles and goes to the left one, while x = 10 is only in the right one.
TEST(SegmentRules, ZonesOfABox)
{
    struct Case {
        double x;
        double width;
        SegmentHitPart zone;
    };
    const std::vector<Case> cases{
        {0, 100, SegmentHitPart::leftEdge},    {9.9, 100, SegmentHitPart::leftEdge},
        {10, 100, SegmentHitPart::middle},     {50, 100, SegmentHitPart::middle},
        {90, 100, SegmentHitPart::middle},     {90.1, 100, SegmentHitPart::rightEdge},
        {100, 100, SegmentHitPart::rightEdge},
        // Narrower than both handles: the left edge wins, and there is no middle.
        {9, 15, SegmentHitPart::leftEdge},     {10, 15, SegmentHitPart::rightEdge},
        {notANumber, 100, SegmentHitPart::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "x " << c.x << " on " << c.width);
        EXPECT_EQ(SegmentRules::hitPart(c.x, c.width), c.zone);
    }
}

TEST(SegmentRules, ABoxStandsAtItsTimesOrNowhere)
{
    // 80 points a second, 2 points inside a 50-point row.
    EXPECT_EQ(SegmentRules::frame(RationalTime(1, 1), RationalTime(2, 1), 80, 2, 50), QRectF(80, 2, 160, 46));
    EXPECT_EQ(SegmentRules::frame(RationalTime(0, 600), RationalTime(1, 2), 80, 2, 50), QRectF(0, 2, 40, 46));
    // A length no row is long enough for ends where a widget must end, and still has a place.
    const auto endless = SegmentRules::frame(RationalTime(1, 1), RationalTime(1'000'000'000'000'000'000, 600), 80, 2, 50);
    ASSERT_TRUE(endless);
    // 10^18 / 600 seconds at 80 points a second is about 1.3 * 10^17 points, far beyond an int.
    // The right edge is held at QWIDGETSIZE_MAX, so with the left edge at 80 the width is 80 less
    // than that.
    EXPECT_EQ(endless->toAlignedRect(), QRect(80, 2, QWIDGETSIZE_MAX - 80, 46));

    struct Case {
        const char* what;
        RationalTime start;
        RationalTime duration;
        double pointsPerSecond;
    };
    const std::vector<Case> none{
        {"zero width", RationalTime(1, 1), RationalTime(0, 600), 80},
        {"no scale", RationalTime(1, 1), RationalTime(2, 1), 0},
        {"infinite scale", RationalTime(1, 1), RationalTime(2, 1), unbounded},
        {"scale not a number", RationalTime(1, 1), RationalTime(2, 1), notANumber},
        {"duration not known", RationalTime(1, 1), RationalTime::indefinite(), 80},
        {"start not known", RationalTime::indefinite(), RationalTime(2, 1), 80},
    };
    for (const Case& c : none) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(SegmentRules::frame(c.start, c.duration, c.pointsPerSecond, 2, 50));
    }
}

TEST(SegmentRules, RoomAroundASegmentIgnoresTheBoxesItOverlaps)
{
    const QRectF segment(100, 2, 100, 46);
    // The list is not sorted: the box 100 points after stands before the one 30 points after, so
    // the nearest has to be found by comparing. The segment spans 100 to 200, so the box ending at
    // 60 leaves 40 points.
    const std::vector<QRectF> others{QRectF(20, 2, 40, 46),   // 40 before
                                     QRectF(80, 2, 30, 46),   // overlaps the start
                                     QRectF(150, 2, 150, 46), // overlaps the end
                                     QRectF(300, 2, 20, 46),  // 100 after
                                     QRectF(230, 2, 30, 46)}; // 30 after
    const Room room = SegmentRules::spaceAround(segment, others);
    EXPECT_EQ(room.before, 40);
    EXPECT_EQ(room.after, 30);

    const Room alone = SegmentRules::spaceAround(segment, {});
    EXPECT_EQ(alone.before, farAway);
    EXPECT_EQ(alone.after, farAway);
    // Touching neighbours leave no room.
    const Room touching = SegmentRules::spaceAround(segment, std::vector{QRectF(60, 2, 40, 46), QRectF(200, 2, 9, 46)});
    // A box that ends exactly at 100 or starts exactly at 200 is a neighbour with zero room, not
    // an overlap to be skipped, which would leave that side open.
    EXPECT_EQ(touching.before, 0);
    EXPECT_EQ(touching.after, 0);
}

TEST(SegmentRules, ANewSegmentIsCentredWhereItFitsElseFlushAgainstTheNearerObstacle)
{
    // A 960-point row with one box from 400 to 560; the new segment is 160 points wide.
    const std::vector<QRectF> boxes{QRectF(400, 2, 160, 46)};
    struct Case {
        const char* what;
        double x;
        double startX;
    };
    // Centred means x - 80. At 600 that would be 520, inside the box, so the start moves to 560;
    // at 350 it is held to 400 - 160 = 240, and at 930 to 960 - 160 = 800.
    const std::vector<Case> cases{
        {"room on both sides: centred", 200, 120},
        {"near the row start: at the start", 50, 0},
        {"one point from the row start: at the start", 1, 0},
        {"just after the box: against its end", 600, 560},
        {"just before the box: against its start", 350, 240},
        {"near the row end: against the end", 930, 800},
        {"on the box's right edge, which is outside it: against its end", 560, 560},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto room = SegmentRules::roomAt(c.x, 960, boxes);
        ASSERT_TRUE(room);
        EXPECT_TRUE(SegmentRules::fits(160, *room));
        EXPECT_EQ(SegmentRules::insertionX(c.x, 160, *room), c.startX);
    }

    // A box includes its left edge but not its right one: 400 is inside, while 560 in the table
    // above still has room.
    for (double inside : {400.0, 480.0, 559.9}) {
        SCOPED_TRACE(inside);
        EXPECT_FALSE(SegmentRules::roomAt(inside, 960, boxes)) << "inside a box: no room at all";
    }
    // Between two boxes 140 points apart: a 160-point segment does not fit, a 140-point one does.
    const std::vector<QRectF> gap{QRectF(400, 2, 160, 46), QRectF(700, 2, 100, 46)};
    const auto room = SegmentRules::roomAt(620, 960, gap);
    ASSERT_TRUE(room);
    // The room is counted from x: 620 - 560 before and 700 - 620 after. fits compares the sum,
    // 140, with the width, and an exact match is enough.
    EXPECT_EQ(room->before, 60);
    EXPECT_EQ(room->after, 80);
    EXPECT_FALSE(SegmentRules::fits(160, *room));
    EXPECT_TRUE(SegmentRules::fits(140, *room));
}

// At 80 points a second in a 960-point row; a segment from 400 to 560 (5 s for 2 s) whose
// neighbours stand 30 points away, with a minimum of 1 s (80 points).
TEST(SegmentRules, ADragStepIsClampedBetweenNeighboursTheRowAndTheMinimumDuration)
{
    const QRectF middleBox(400, 2, 160, 46);
    const Room neighbours{30, 30};
    const QRectF startBox(20, 2, 160, 46); // 0.25 s for 2 s, alone
    const QRectF endBox(780, 2, 160, 46);  // 9.75 s for 2 s, alone
    const Room alone{farAway, farAway};
    struct Case {
        const char* what;
        SegmentHitPart zone;
        QRectF box;
        Room room;
        double dx;
        RationalTime start;
        RationalTime duration;
    };
    using enum SegmentHitPart;
    // One point is 600 / 80 = 7.5 units. A move by 100 is cut to the neighbour's 30 points, 225
    // units, so 3000 becomes 3225. Pulling the left edge right by 150 is cut to 160 - 80 = 80
    // points, 600 units: start and duration both become 3600 and 600, and the end stays at 4200.
    const std::vector<Case> cases{
        {"move a little", middle, middleBox, neighbours, 10, at600(3075), at600(1200)},
        {"move right: at most 30 points", middle, middleBox, neighbours, 100, at600(3225), at600(1200)},
        {"move left: at most 30 points", middle, middleBox, neighbours, -100, at600(2775), at600(1200)},
        {"move before the row start", middle, startBox, alone, -100, at600(0), at600(1200)},
        {"move past the row end", middle, endBox, alone, 100, at600(6000), at600(1200)},
        {"left edge right: the end stays", leftEdge, middleBox, neighbours, 40, at600(3300), at600(900)},
        {"left edge right: stops at the minimum", leftEdge, middleBox, neighbours, 150, at600(3600), at600(600)},
        {"left edge left: stops at the neighbour", leftEdge, middleBox, neighbours, -100, at600(2775), at600(1425)},
        {"left edge left: stops at the row start", leftEdge, startBox, alone, -100, at600(0), at600(1350)},
        {"right edge left: stops at the minimum", rightEdge, middleBox, neighbours, -150, at600(3000), at600(600)},
        {"right edge right: stops at the neighbour", rightEdge, middleBox, neighbours, 100, at600(3000), at600(1425)},
        {"right edge right: stops at the row end", rightEdge, endBox, alone, 100, at600(5850), at600(1350)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DragStart start{c.zone, c.box, c.room, 960, 1};
        // The times the zone leaves alone come from the segment as it is.
        const DragTimes current{RationalTime::fromSeconds(c.box.left() / 80, 600),
                                RationalTime::fromSeconds(c.box.width() / 80, 600)};
        const auto times = SegmentRules::dragStep(start, c.dx, 80, current);
        ASSERT_TRUE(times);
        EXPECT_EQ(times->startTime, c.start) << times->startTime.seconds();
        EXPECT_EQ(times->duration, c.duration) << times->duration.seconds();
        EXPECT_EQ(times->startTime.timeScale, 600);
    }
}

TEST(SegmentRules, ADragStepWithoutAnAllowedPlaceOrAScaleKeepsTheTimes)
{
    const DragTimes current{at600(3000), at600(300)};
    struct Case {
        const char* what;
        DragStart start;
        double pointsPerSecond;
    };
    // A half-second segment (40 points) whose minimum is 1 s, neighbours 30 points away.
    const QRectF shortBox(400, 2, 40, 46);
    // With its 30 points of room the short box could grow to 70 at most, still under the 80 of its
    // minimum, so an edge drag has no allowed length. In the 100-point row a 160-point box
    // overhangs wherever it starts. A scale of zero, infinity or NaN cannot turn points into time.
    const std::vector<Case> cases{
        {"left edge of a segment shorter than its minimum", {SegmentHitPart::leftEdge, shortBox, {30, 30}, 960, 1}, 80},
        {"right edge of a segment shorter than its minimum", {SegmentHitPart::rightEdge, shortBox, {30, 30}, 960, 1}, 80},
        {"a row narrower than the segment", {SegmentHitPart::middle, QRectF(0, 2, 160, 46), {0, 0}, 100, 1}, 80},
        {"no zone", {SegmentHitPart::none, shortBox, {30, 30}, 960, 1}, 80},
        {"no known duration", {SegmentHitPart::middle, shortBox, {30, 30}, 960, 1}, 0},
        {"no player", {SegmentHitPart::middle, shortBox, {30, 30}, 960, 1}, unbounded},
        {"a scale that is not a number", {SegmentHitPart::middle, shortBox, {30, 30}, 960, 1}, notANumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(SegmentRules::dragStep(c.start, 20, c.pointsPerSecond, current));
    }
}

} // namespace
} // namespace corvane

namespace corvane {
namespace {

// Boxes given bottom to top; only those showing a column no box above covers are painted.
TEST(SegmentRules, OnlyBoxesThatShowAColumnInViewArePainted)
{
    struct Case {
        const char* what;
        std::vector<QRect> stacked;
        int left, right;
        std::vector<std::size_t> painted;
    };
    const QRect box(10, 2, 20, 46);
    // Cover is counted by column over the boxes above together: columns 10 to 29 vanish under 0 to
    // 19 and 20 to 39, though neither box hides them alone. In the case with the uncovered part
    // out of view, columns 25 to 29 stay uncovered, but right = 25 is already outside the view.
    for (const Case& c : {Case{"side by side", {box, box.translated(20, 0)}, 0, 100, {0, 1}},
                          Case{"the same box a thousand times", std::vector<QRect>(1000, box), 0, 100, {999}},
                          Case{"a narrow one on top of a wide one", {box, QRect(15, 2, 5, 46)}, 0, 100, {0, 1}},
                          Case{"a wide one on top of a narrow one", {QRect(15, 2, 5, 46), box}, 0, 100, {1}},
                          Case{"covered by two above it", {box, QRect(0, 2, 20, 46), QRect(20, 2, 20, 46)}, 0, 100, {1, 2}},
                          Case{"the uncovered part out of view", {box, QRect(0, 2, 25, 46)}, 0, 25, {1}},
                          Case{"out of view", {box}, 40, 100, {}}}) {
        SCOPED_TRACE(c.what);
        // The result holds indices into the stack, lowest box first, so painting in that order
        // keeps the upper boxes on top.
        EXPECT_EQ(SegmentRules::uncoveredBoxes(c.stacked, c.left, c.right), c.painted);
    }
}

} // namespace
} // namespace corvane
