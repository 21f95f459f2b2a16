#include "CorvaneCore/imaging/RectangleGeometry.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

using wren::Point;
using wren::Rect;
using wren::Size;

// gtest reports one coordinate at a time, so the whole rectangle is added to each message to show
// which case went wrong.
std::string describe(const Rect& r)
{
    return "(" + std::to_string(r.origin.x) + ", " + std::to_string(r.origin.y) + ", " + std::to_string(r.size.width) +
           ", " + std::to_string(r.size.height) + ")";
}

// Compares field by field with a tolerance of a few units in the last place, as scaling and
// centring may round. The checks are non-fatal, so one failure still lets the other three fields
// report.
void expectRect(const Rect& actual, const Rect& expected)
{
    EXPECT_DOUBLE_EQ(actual.origin.x, expected.origin.x) << describe(actual);
    EXPECT_DOUBLE_EQ(actual.origin.y, expected.origin.y) << describe(actual);
    EXPECT_DOUBLE_EQ(actual.size.width, expected.size.width) << describe(actual);
    EXPECT_DOUBLE_EQ(actual.size.height, expected.size.height) << describe(actual);
}

const Rect bounds{0, 0, 100, 100};

// One input with two expected answers: `constrained` may cut the size, while `movedInside` shifts
// the rectangle and shrinks it only when it is larger than the bounds.
struct BoundsCase {
    Rect rect;
    Rect constrained;
    Rect moved;
};

class KeptInside : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(KeptInside, ConstrainingTrimsTheHighSideAndMovingKeepsTheSize)
{
    const auto& [rect, expectedConstrained, expectedMoved] = GetParam();
    expectRect(constrained(rect, bounds), expectedConstrained);
    expectRect(movedInside(rect, bounds), expectedMoved);
}

// The third case shows the difference: x runs from 90 to 110, so constraining cuts the width to
// 10, while moving keeps 20 and shifts x to 80. In the second, 150 cannot fit into 100, so even
// moving ends with the size of the bounds.
INSTANTIATE_TEST_SUITE_P(
    Rects, KeptInside,
    ::testing::Values(BoundsCase{{-10, -10, 150, 30}, {0, 0, 150, 30}, {0, 0, 100, 30}},
                      BoundsCase{{50, 50, 150, 150}, {50, 50, 50, 50}, {0, 0, 100, 100}},
                      BoundsCase{{90, 10, 20, 20}, {90, 10, 10, 20}, {80, 10, 20, 20}},
                      BoundsCase{{10, 10, 20, 20}, {10, 10, 20, 20}, {10, 10, 20, 20}}));

struct ResizeCase {
    Anchor anchor;
    Point delta;
    // Width divided by height; 0 leaves the two sides free.
    double ratio;
    Rect result;
};

class ResizingByHandle : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(ResizingByHandle, MovesTheHandleThenKeepsMinimumAndRatio)
{
    const auto& [anchor, delta, ratio, expected] = GetParam();
    // The starting edges are x 100 to 150 and y 100 to 140, with a minimum of 10 by 10. Expected
    // values in the table below are worked out from these.
    expectRect(resizing({100, 100, 50, 40}, anchor, delta, ratio, {10, 10}), expected);
}

// Y grows upwards: the top handle changes the height and the bottom handle moves the origin as
// well. Dragging the left side by 45 would leave a width of 5; the minimum makes it 10 and the
// right edge stays at 150, so x is 140. With a ratio, a side handle grows the other dimension
// around its middle: top gives height 50, width 75, and x = 125 - 37.5 = 87.5. Center and inside
// only move, even when a ratio is given.
INSTANTIATE_TEST_SUITE_P(
    Drags, ResizingByHandle,
    ::testing::Values(ResizeCase{Anchor::topLeft, {5, 7}, 0, {105, 100, 45, 47}},
                      ResizeCase{Anchor::bottomRight, {5, 7}, 0, {100, 107, 55, 33}},
                      ResizeCase{Anchor::center, {5, 7}, 2, {105, 107, 50, 40}},
                      ResizeCase{Anchor::inside, {-5, -7}, 0, {95, 93, 50, 40}},
                      // The minimum grows a side away from the fixed opposite side.
                      ResizeCase{Anchor::left, {45, 0}, 0, {140, 100, 10, 40}},
                      ResizeCase{Anchor::bottom, {0, 35}, 0, {100, 130, 50, 10}},
                      ResizeCase{Anchor::top, {0, -35}, 0, {100, 100, 50, 10}},
                      // The ratio comes last and may leave a side below the minimum.
                      ResizeCase{Anchor::right, {-45, 7}, 2, {100, 117.5, 10, 5}},
                      ResizeCase{Anchor::topLeft, {0, 10}, 1, {100, 100, 50, 50}},
                      ResizeCase{Anchor::top, {0, 10}, 1.5, {87.5, 100, 75, 50}},
                      ResizeCase{Anchor::bottomRight, {0, 0}, 2, {100, 100, 80, 40}}));

struct AnchorCase {
    Anchor anchor;
    Rect rect;
    // When set, the ratio to keep is that of the input rectangle itself, so trimming one side
    // shrinks the other too.
    bool keepRatio;
    Rect result;
};

class ConstrainedByHandle : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(ConstrainedByHandle, StopsTheMovedSidesAtTheBounds)
{
    const auto& [anchor, rect, keepRatio, expected] = GetParam();
    expectRect(constrained(rect, bounds, anchor, keepRatio), expected);
}

// For a side handle the kept ratio also keeps the middle of the other axis. Right with {10, -10,
// 20, 40} has its middle at y 10, leaving 10 below it, so the height becomes 20 and the width 10.
// A corner handle keeps the opposite corner instead: bottomRight holds the top at 30, which allows
// height 30 and width 15.
INSTANTIATE_TEST_SUITE_P(
    Drags, ConstrainedByHandle,
    ::testing::Values(AnchorCase{Anchor::topLeft, {-10, 10, 20, 20}, false, {0, 10, 10, 20}},
                      AnchorCase{Anchor::right, {90, 10, 20, 20}, false, {90, 10, 10, 20}},
                      AnchorCase{Anchor::top, {-10, 10, 20, 20}, false, {0, 10, 0, 20}},
                      AnchorCase{Anchor::center, {90, 10, 20, 20}, false, {80, 10, 20, 20}},
                      AnchorCase{Anchor::center, {-50, -50, 300, 150}, false, {0, 0, 100, 100}},
                      AnchorCase{Anchor::bottom, {40, -20, 20, 50}, false, {40, 0, 20, 30}},
                      AnchorCase{Anchor::inside, {10, 10, 20, 20}, false, {10, 10, 20, 20}},
                      AnchorCase{Anchor::topRight, {0, 0, 100, 100}, true, {0, 0, 100, 100}},
                      AnchorCase{Anchor::left, {-10, 10, 20, 20}, true, {0, 15, 10, 10}},
                      AnchorCase{Anchor::topLeft, {-10, 10, 100, 20}, true, {0, 10, 90, 18}},
                      AnchorCase{Anchor::topRight, {10, 10, 100, 50}, true, {10, 10, 90, 45}},
                      AnchorCase{Anchor::center, {-50, -50, 300, 150}, true, {0, 0, 100, 50}},
                      // A right handle keeps the left side when the kept ratio narrows the
                      // rectangle, as a left handle keeps the right side.
                      AnchorCase{Anchor::right, {10, -10, 20, 40}, true, {10, 0, 10, 20}},
                      AnchorCase{Anchor::left, {70, -10, 20, 40}, true, {80, 0, 10, 20}},
                      AnchorCase{Anchor::bottomRight, {10, -10, 20, 40}, true, {10, 0, 15, 30}},
                      AnchorCase{Anchor::bottomLeft, {70, -10, 20, 40}, true, {75, 0, 15, 30}}));

TEST(RelativeGeometry, ConvertsPointsAndRectsBothWays)
{
    const Rect frame{10, 20, 200, 100};
    const Point absolute = absolutePoint(frame, {0.25, 0.5});
    // 10 + 0.25 * 200 = 60 and 20 + 0.5 * 100 = 70.
    EXPECT_EQ(absolute, (Point{60, 70}));
    EXPECT_EQ(relativePoint(frame, absolute), (Point{0.25, 0.5}));
    const Rect inner = absoluteRect(frame, {0.5, 0.5, 0.25, 0.5});
    expectRect(inner, {110, 70, 50, 50});
    expectRect(relativeRect(frame, inner), {0.5, 0.5, 0.25, 0.5});
    // A rectangle of negative size counts by its standardised edges.
    EXPECT_EQ(absolutePoint({210, 120, -200, -100}, {0.25, 0.5}), (Point{60, 70}));
}

TEST(RectGeometry, InsetsAspectRatioAndPixelAlignment)
{
    const Rect rect{10, 20, 100, 50};
    const EdgeInsets insets{1, 2, 3, 4};
    // The insets run top, left, bottom, right. With y upwards the origin moves by left 2 and
    // bottom 3, the width loses 2 + 4 and the height 1 + 3.
    expectRect(inset(rect, insets), {12, 23, 94, 46});
    expectRect(outset(rect, insets), {8, 17, 106, 54});
    EXPECT_DOUBLE_EQ(aspectRatio(rect), 2);
    // A height of zero gives 0 rather than a division by zero.
    EXPECT_EQ(aspectRatio({0, 0, 10, 0}), 0);
    EXPECT_DOUBLE_EQ(aspectRatio({0, 0, -10, -5}), 2);
    // Edges land on half coordinates and the rectangle grows to cover its old extent: x from 0.2
    // to 3.7 becomes 0.5 to 4.5, hence width 4.
    expectRect(pixelAligned({0.2, 1.7, 3.5, 1}), {0.5, 1.5, 4, 2});
    expectRect(pixelAligned({-1.5, -1.5, 1, 1}), {-1.5, -1.5, 2, 2});
}

} // namespace
} // namespace corvane
