/*
 * Compares two overlays by the corners and borders of their shapes.
 */
#include "Corvane/settings/OverlayShapesObject.h"

#include <algorithm>

namespace corvane {
namespace {

bool sameOverlayBorder(const BorderAttributes& left, const BorderAttributes& right)
{
    // Of the colour, only its rgba part is compared.
    return left.color.rgba == right.color.rgba && left.width == right.width && left.unit == right.unit
        && left.cornerRadius == right.cornerRadius;
}

bool sameOverlayShape(const OverlayShape& left, const OverlayShape& right)
{
    return left.points() == right.points() && sameOverlayBorder(left.borderAttributes, right.borderAttributes);
}

} // namespace

bool OverlayShapesObject::operator==(const OverlayShapesObject& other) const
{
    // Inner shapes are paired by position: the same shapes in another order, or a different number
    // of them, make the objects unequal.
    return sameOverlayShape(outerShape, other.outerShape)
        && std::ranges::equal(innerShapes, other.innerShapes, sameOverlayShape);
}

} // namespace corvane
