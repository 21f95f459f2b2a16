/*
 * Pins down where two segments, or a segment and the edges of a rectangle, cross.
 */
#include "CorvaneCore/imaging/SegmentIntersection.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace corvane {
namespace {

using wren::Point;
using wren::Rect;

TEST(SegmentIntersection, CrossesOnlyStrictlyInsideBothSegments)
{
    EXPECT_EQ(segmentIntersection({0, 0}, {10, 10}, {0, 10}, {10, 0}), (Point{5, 5}));
    // Without a crossing this function gives an empty optional, while the one above gives (0, 0),
    // which a real crossing at the origin would give too.
    EXPECT_EQ(intersectionPoint({0, 0}, {10, 10}, {0, 10}, {10, 0}), (Point{5, 5}));
    // Parallel, touching at an end point, and apart: (0, 0) or none.
    EXPECT_EQ(segmentIntersection({0, 0}, {10, 0}, {0, 5}, {10, 5}), (Point{0, 0}));
    EXPECT_EQ(segmentIntersection({0, 0}, {10, 10}, {10, 10}, {20, 0}), (Point{0, 0}));
    EXPECT_EQ(intersectionPoint({0, 0}, {10, 10}, {10, 10}, {20, 0}), std::nullopt);
    // The lines y = x and y = 5 - x meet at (2.5, 2.5), past the first segment's end at (1, 1).
    EXPECT_EQ(intersectionPoint({0, 0}, {1, 1}, {5, 0}, {6, -1}), std::nullopt);
}

TEST(SegmentIntersection, RectangleEdgesAreListedRightTopLeftBottom)
{
    const Rect rect{0, 0, 100, 100};
    EXPECT_EQ(intersections(rect, {50, 50}, {150, 50}), (std::vector<Point>{{100, 50}}));
    // The order follows the edges, not the direction of travel: the segment meets x = 0 first, yet
    // x = 100 is listed first.
    EXPECT_EQ(intersections(rect, {-50, 50}, {150, 50}), (std::vector<Point>{{100, 50}, {0, 50}}));
    EXPECT_EQ(intersections(rect, {50, -50}, {50, 150}), (std::vector<Point>{{50, 100}, {50, 0}}));
    EXPECT_TRUE(intersections(rect, {20, 20}, {80, 80}).empty());
    // A crossing exactly at a corner belongs to neither edge.
    EXPECT_TRUE(intersections(rect, {50, 150}, {150, 50}).empty());
}

} // namespace
} // namespace corvane
