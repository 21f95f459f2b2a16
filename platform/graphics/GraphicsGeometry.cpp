/*
 * Computes the rectangles and affine maps that place images on the canvas, in doubles for extents
 * and in ints for pixels. Extents become pixels through pixelCoordinate, which clamps before it
 * casts. Intersections without area return the default rectangle at the origin, whose position
 * means nothing, so united has to ignore empty rectangles.
 */
#include "platform/graphics/GraphicsGeometry.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// Coordinates beyond this are infinity; pixel rectangles stop at kPixelLimit.
constexpr double kFar = 1e300;
constexpr double kPixelLimit = 1 << 28;

} // namespace

int pixelCoordinate(double wholeValue)
{
    // std::clamp passes NaN through, and casting NaN to int is undefined. Two results differ by at
    // most 2^29, so widths taken from them still fit an int.
    if (std::isnan(wholeValue)) return 0;
    return static_cast<int>(std::clamp(wholeValue, -kPixelLimit, kPixelLimit));
}

ImageRect ImageRect::infinite()
{
    return {-kFar, -kFar, 2 * kFar, 2 * kFar};
}

bool ImageRect::isInfinite() const
{
    // Tests against thresholds, not for equality, so an infinite rectangle shifted by ordinary
    // amounts still counts as infinite.
    return width >= kFar || height >= kFar || x <= -kFar / 2 || y <= -kFar / 2;
}

ImageRect ImageRect::bounding(std::span<const ImagePoint> points)
{
    double left = points[0].x, right = left, bottom = points[0].y, top = bottom;
    for (const ImagePoint& p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    return {left, bottom, right - left, top - bottom};
}

ImageRect ImageRect::intersected(const ImageRect& other) const
{
    if (isEmpty() || other.isEmpty()) return {};
    const double left = std::max(minX(), other.minX());
    const double bottom = std::max(minY(), other.minY());
    const double right = std::min(maxX(), other.maxX());
    const double top = std::min(maxY(), other.maxY());
    if (right <= left || top <= bottom) return {};
    return {left, bottom, right - left, top - bottom};
}

ImageRect ImageRect::united(const ImageRect& other) const
{
    if (isEmpty()) return other;
    if (other.isEmpty()) return *this;
    const double left = std::min(minX(), other.minX());
    const double bottom = std::min(minY(), other.minY());
    return {left, bottom, std::max(maxX(), other.maxX()) - left, std::max(maxY(), other.maxY()) - bottom};
}

ImageRect ImageRect::outset(double dx, double dy) const
{
    // Growing an empty rectangle would give it area.
    if (isEmpty() || isInfinite()) return *this;
    return {x - dx, y - dy, width + 2 * dx, height + 2 * dy};
}

PixelRect PixelRect::enclosing(const ImageRect& rect)
{
    if (rect.isEmpty()) return {};
    // Low sides round down and high sides up: x 0.2 with width 1 ends at 1.2 and gives pixels 0
    // and 1, a width of 2.
    const int left = pixelCoordinate(std::floor(rect.minX()));
    const int bottom = pixelCoordinate(std::floor(rect.minY()));
    const int right = pixelCoordinate(std::ceil(rect.maxX()));
    const int top = pixelCoordinate(std::ceil(rect.maxY()));
    return {left, bottom, right - left, top - bottom};
}

PixelRect PixelRect::intersected(const PixelRect& other) const
{
    const int left = std::max(x, other.x);
    const int bottom = std::max(y, other.y);
    const int right = std::min(maxX(), other.maxX());
    const int top = std::min(maxY(), other.maxY());
    if (right <= left || top <= bottom) return {};
    return {left, bottom, right - left, top - bottom};
}

AffineTransform AffineTransform::then(const AffineTransform& next) const
{
    // The order matters: scaling by 2 and then moving by 3 takes x = 5 to 13, the reverse order
    // takes it to 16.
    return {next.a * a + next.c * b,          next.b * a + next.d * b,
            next.a * c + next.c * d,          next.b * c + next.d * d,
            next.a * tx + next.c * ty + next.tx, next.b * tx + next.d * ty + next.ty};
}

std::optional<AffineTransform> AffineTransform::inverted() const
{
    const double det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) return std::nullopt;
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The translation is undone in the inverse's own scale: for x' = 2x + 6, ia is 0.5 and the new
    // tx is -(0.5 · 6) = -3.
    return AffineTransform{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

ImageRect AffineTransform::mapRect(const ImageRect& rect) const
{
    if (rect.isEmpty() || rect.isInfinite()) return rect;
    // A rotation or a negative scale can make any corner the outermost one, so all four are
    // mapped.
    const ImagePoint corners[] = {map({rect.minX(), rect.minY()}), map({rect.maxX(), rect.minY()}),
                                  map({rect.maxX(), rect.maxY()}), map({rect.minX(), rect.maxY()})};
    return ImageRect::bounding(corners);
}

} // namespace corvane
