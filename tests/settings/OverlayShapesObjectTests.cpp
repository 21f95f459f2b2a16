/*
 * Checks what a default-constructed overlay shapes object holds: no inner shapes, the corners of
 * the outer shape at the origin, and a border of width 0 in #000000FF.
 */
#include "Corvane/settings/OverlayShapesObject.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(OverlayShapesObjectTests, NewObjectHasAZeroOuterShapeAndNoInnerShapes)
{
    const OverlayShapesObject object;
    EXPECT_TRUE(object.innerShapes.empty());
    for (const wren::Point& corner : object.outerShape.points()) {
        EXPECT_EQ(corner.x, 0);
        EXPECT_EQ(corner.y, 0);
    }
    EXPECT_EQ(object.outerShape.borderAttributes.color.hexString(), "#000000FF");
    EXPECT_EQ(object.outerShape.borderAttributes.width, 0);
}

} // namespace
} // namespace corvane
