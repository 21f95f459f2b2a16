/*
 * Checks how a size is fitted into a limit or scaled to a target, with exact results.
 */
#include "CorvaneCore/imaging/SizeGeometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvane {
namespace {

using wren::Point;
using wren::Size;

TEST(SizeGeometry, FittingKeepsASizeThatFitsAndOtherwiseTakesTheLimit)
{
    EXPECT_EQ(fitted({80, 40}, {100, 50}, false), (Size{80, 40}));
    // With the proportions kept, 200 shrinks to 100, a factor of 0.5, so 40 becomes 20.
    EXPECT_EQ(fitted({200, 40}, {100, 50}, true), (Size{100, 20}));
    EXPECT_EQ(fitted({200, 40}, {100, 50}, false), (Size{100, 50}));
    // A size as high as the limit does not count as fitting.
    EXPECT_EQ(fitted({80, 50}, {100, 50}, false), (Size{100, 50}));
    EXPECT_EQ(fitted({80, 50}, {100, 50}, true), (Size{80, 50}));
}

TEST(SizeGeometry, ScalingToFitMatchesTheLongerSide)
{
    const Size target{100, 50};
    // The height is the longer side here: 50 / 60 turns the width 30 into 25.
    EXPECT_EQ(scaledToFit({30, 60}, target), (Size{25, 50}));
    EXPECT_EQ(scaledToFit({60, 30}, target), (Size{100, 50}));
    // A square is matched by its width, 100 / 40 = 2.5, and so ends up higher than the target.
    EXPECT_EQ(scaledToFit({40, 40}, target), (Size{100, 100}));
    EXPECT_EQ(scaled(Point{2, -3}, 1.5), (Point{3, -4.5}));
    EXPECT_EQ(scaled(Size{2, 3}, 2), (Size{4, 6}));
    EXPECT_EQ(greatestFiniteSize.width, std::numeric_limits<double>::max());
    EXPECT_EQ(greatestFiniteSize.height, 1.7976931348623157e308);
}

} // namespace
} // namespace corvane
