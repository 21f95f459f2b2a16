/*
 * Checks point and rectangle arithmetic, mostly through tables: a row holds the input and the
 * exact value expected, and a loop runs the rows through the code. Operations that exist both as a
 * copying and as an in-place method are run both ways on the same row, so the two forms can't
 * drift apart. The print functions come first because GoogleTest uses them to show values when a
 * comparison fails.
 */
#include "commons/geometry/Rect.h"

#include <gtest/gtest.h>

#include <ostream>

namespace wren {

// GoogleTest finds PrintTo by argument-dependent lookup, so the overloads stand in the namespace
// of the types and outside the unnamed one.
void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
}

namespace {

const Rect box(0, 0, 100, 50);

TEST(PointTest, SnapToCorner)
{
    // Each axis snaps by itself around the middle of the box, x at 50 and y at 25: (10, 30) goes
    // to 0 and 50. A coordinate outside its own range stays, so (-1, 10) keeps x and still snaps y
    // to 0.
    const struct {
        Point point;
        Point snapped;
    } cases[] = {
        {{10, 30}, {0, 50}},
        {{50, 25}, {100, 50}},  // the middle goes to the maximum
        {{150, -5}, {150, -5}}, // outside: unchanged
        {{0, 0}, {0, 0}},
        {{100, 50}, {100, 50}},
        {{49.9, 24.9}, {0, 0}},
        {{-1, 10}, {-1, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.point.snappedToCorner(box), c.snapped);
        Point inPlace = c.point;
        inPlace.snapToCorner(box);
        EXPECT_EQ(inPlace, c.snapped);
    }
}

TEST(PointTest, Clamped)
{
    // The last rectangle runs backwards from (100, 50) to (0, 0) and so covers the same area as
    // box; it must give the same result as the first row.
    const struct {
        Rect rect;
        Point point;
        Point clamped;
    } cases[] = {
        {box, {150, -5}, {100, 0}},
        {box, {-3, 70}, {0, 50}},
        {box, {40, 20}, {40, 20}},
        {box, {100, 50}, {100, 50}},
        {Rect(100, 50, -100, -50), {150, -5}, {100, 0}}, // a rectangle with a negative size
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.point.clamped(c.rect), c.clamped);
        Point inPlace = c.point;
        inPlace.clamp(c.rect);
        EXPECT_EQ(inPlace, c.clamped);
    }
}

TEST(PointTest, LengthsAndDistances)
{
    EXPECT_EQ(Point(3, -4).magnitude(), 5.0);
    EXPECT_EQ(Point(3, -4).length(), 5.0);
    EXPECT_EQ(Point(1, 1).distance({4, 5}), 5.0);
    EXPECT_EQ(Point(4, 5).distance({1, 1}), 5.0);
    EXPECT_EQ(Point().length(), 0.0);
}

TEST(PointTest, FlooredAndCentredOrigin)
{
    // Flooring goes down to a multiple of the step, not towards zero: -1.2 becomes -1.5.
    EXPECT_EQ(Point(1.7, -1.2).floored(0.5), Point(1.5, -1.5));
    EXPECT_EQ((Size{20, 10}).origin({50, 50}), Point(40, 45));
}

TEST(RectTest, FromPointsIsStandardised)
{
    const struct {
        Point from;
        Point to;
        Rect rect;
    } cases[] = {
        {{10, 20}, {4, 5}, Rect(4, 5, 6, 15)},
        {{4, 5}, {10, 20}, Rect(4, 5, 6, 15)},
        {{4, 20}, {10, 5}, Rect(4, 5, 6, 15)},
        {{3, 3}, {3, 3}, Rect(3, 3, 0, 0)},
    };
    for (const auto& c : cases) EXPECT_EQ(Rect::fromPoints(c.from, c.to), c.rect);
}

TEST(RectTest, EdgesAndCentre)
{
    const Rect rect(10, 20, 30, 40);
    EXPECT_EQ(rect.minX(), 10);
    EXPECT_EQ(rect.midX(), 25);
    EXPECT_EQ(rect.maxX(), 40);
    EXPECT_EQ(rect.minY(), 20);
    EXPECT_EQ(rect.midY(), 40);
    EXPECT_EQ(rect.maxY(), 60);
    EXPECT_EQ(rect.center(), Point(25, 40));
    // Covers the same area as rect, starting from the opposite corner: x from 40 back to 10, y
    // from 60 back to 20.
    const Rect negative(40, 60, -30, -40);
    EXPECT_EQ(negative.minX(), 10);
    EXPECT_EQ(negative.maxY(), 60);
    EXPECT_EQ(negative.center(), Point(25, 40));
}

TEST(RectTest, MirroringInsideAContainer)
{
    // The new y is the height less the old bottom edge: 100 - (20 + 40) = 40. Nothing is clamped,
    // so the last row ends at 100 - 110 = -10.
    const struct {
        Rect rect;
        double height;
        Rect flipped;
    } cases[] = {
        {Rect(10, 20, 30, 40), 100, Rect(10, 40, 30, 40)},
        {Rect(0, 0, 100, 100), 100, Rect(0, 0, 100, 100)},
        {Rect(10, 60, 30, -40), 100, Rect(10, 40, 30, 40)}, // comes back standardised
        {Rect(5, 90, 10, 20), 100, Rect(5, -10, 10, 20)},
    };
    for (const auto& c : cases) {
        const Size container{640, c.height};
        EXPECT_EQ(c.rect.flipped(container), c.flipped);
        EXPECT_EQ(c.rect.verticallyFlipped(container), c.flipped);
        EXPECT_EQ(c.rect.flipped(container).flipped(container), c.rect.standardized());
    }
}

TEST(RectTest, WithAspectRatio)
{
    // The ratio is width to height. 200 by 100 at ratio 4 keeps its width, gets the height 200 / 4
    // = 50 and moves down by 25 to stay centred. Ratio 0 changes nothing.
    const struct {
        Rect rect;
        double ratio;
        Rect result;
    } cases[] = {
        {Rect(0, 0, 200, 100), 4, Rect(0, 25, 200, 50)},
        {Rect(0, 0, 100, 200), 0.5, Rect(0, 0, 100, 200)},
        {Rect(0, 0, 100, 200), 0.25, Rect(25, 0, 50, 200)},
        {Rect(0, 0, 200, 100), 1, Rect(0, 0, 200, 100)},
        {Rect(0, 0, 200, 100), 0, Rect(0, 0, 200, 100)},
        {Rect(10, 10, 100, 100), 2, Rect(-40, 10, 200, 100)}, // a square keeps its height
    };
    for (const auto& c : cases) EXPECT_EQ(c.rect.withAspectRatio(c.ratio), c.result) << c.ratio;
}

} // namespace
} // namespace wren
