/*
 * Places unit rectangles and points on a frame, measures how far a phase has run and builds the
 * transforms that zoom into a window. Both window builders move the window's centre to the origin,
 * scale there and move it to its target, then give up the result unless isDrawable() accepts it.
 */
#include "CorvaneCore/composition/effects/EffectGeometry.h"

#include <algorithm>
#include <cmath>

namespace corvane {

wren::Rect wrenRect(const ImageRect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }

ImageRect imageRectOf(const wren::Rect& rect)
{
    const wren::Rect box = rect.standardized();
    return {box.origin.x, box.origin.y, box.size.width, box.size.height};
}

wren::Rect unitRectInFrame(const wren::Rect& unit, const wren::Rect& frame)
{
    const double width = frame.size.width;
    const double height = frame.size.height;
    // The unit rectangle (0.25, 0.5, 0.5, 0.25) on an 800 by 400 frame at (100, 0) becomes (300,
    // 200, 400, 100).
    return {frame.minX() + width * unit.minX(), frame.minY() + height * unit.minY(), unit.size.width * width,
            unit.size.height * height};
}

wren::Point unitPointInFrame(const wren::Point& unit, const wren::Rect& frame)
{
    return {frame.minX() + frame.size.width * unit.x, frame.minY() + frame.size.height * unit.y};
}

bool containsPoint(const wren::Rect& rect, const wren::Point& point)
{
    // With the upper and right edges left out, a point on the border of two adjoining rectangles
    // belongs to one of them only.
    return point.x >= rect.minX() && point.x < rect.maxX() && point.y >= rect.minY() && point.y < rect.maxY();
}

wren::Rect centeredRect(const wren::Size& size, const wren::Point& center) { return {size.origin(center), size}; }

double phaseProgress(const RationalTime& elapsed, const RationalTime& length)
{
    const double lengthSeconds = length.seconds();
    // Written as a negation so that a length that is not a number ends up here too, as does a
    // negative one.
    if (!(lengthSeconds > 0)) return 1;
    const double ratio = elapsed.seconds() / lengthSeconds;
    if (std::isnan(ratio)) return 0;
    return std::clamp(ratio, 0.0, 1.0);
}

std::optional<AffineTransform> windowTransform(const wren::Rect& window, const wren::Rect& frame)
{
    if (!(window.size.width > 0 && window.size.height > 0)) return std::nullopt;
    // For a 400 by 200 window centred on (300, 200) and an 800 by 400 frame at the origin, the
    // corner (100, 100) goes to (-200, -100), then (-400, -200), then (0, 0).
    const AffineTransform transform =
        AffineTransform::translation(-window.midX(), -window.midY())
            .then(AffineTransform::scale(frame.size.width / window.size.width, frame.size.height / window.size.height))
            .then(AffineTransform::translation(frame.midX(), frame.midY()));
    if (!isDrawable(transform)) return std::nullopt;
    return transform;
}

std::optional<AffineTransform> partialWindowTransform(const wren::Rect& window, const wren::Rect& whole, double share)
{
    if (!(window.size.width > 0 && window.size.height > 0)) return std::nullopt;
    // At share 0.5, a window half as wide as the whole is scaled by (2 - 1) · 0.5 + 1 = 1.5; if
    // its centre is at 300 and the whole's at 400, the offset is -50 and the centre lands on 350.
    const double scaleX = (whole.size.width / window.size.width - 1) * share + 1;
    const double scaleY = (whole.size.height / window.size.height - 1) * share + 1;
    const double offsetX = (window.midX() - whole.midX()) * share;
    const double offsetY = (window.midY() - whole.midY()) * share;
    const AffineTransform transform = AffineTransform::translation(-window.midX(), -window.midY())
                                          .then(AffineTransform::scale(scaleX, scaleY))
                                          .then(AffineTransform::translation(window.midX() - offsetX,
                                                                             window.midY() - offsetY));
    if (!isDrawable(transform)) return std::nullopt;
    return transform;
}

bool isDrawable(const AffineTransform& transform)
{
    for (const double value : {transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty})
        if (!std::isfinite(value)) return false;
    // A zero determinant would flatten the frame to a line or a point. Finite coefficients can
    // still overflow in the products, so the result is checked as well.
    const double determinant = transform.a * transform.d - transform.b * transform.c;
    return determinant != 0 && std::isfinite(determinant);
}

GraphicsImage transformedFrame(const GraphicsImage& frame, const AffineTransform& transform,
                               const std::optional<ImageRect>& crop)
{
    const GraphicsImage moved = frame.transformed(transform);
    // The crop follows the move, so it is measured in the coordinates of the moved image.
    return crop ? moved.cropped(*crop) : moved;
}

} // namespace corvane
