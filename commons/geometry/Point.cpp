/*
 * Computes distances and lengths, and fits points to a rectangle one axis at a time through its
 * min, mid and max values.
 */
#include "commons/geometry/Point.h"

#include "commons/collections/Clamped.h"
#include "commons/geometry/Rect.h"

#include <cmath>

namespace wren {
namespace {

// With 0, 5 and 10 as the limits, 4.9 gives 0, 5 gives 10, and 12 stays 12.
double snapped(double value, double min, double mid, double max)
{
    if (min <= value && value < mid) return min;
    if (mid <= value && value <= max) return max;
    return value;
}

} // namespace

double Point::distance(const Point& other) const
{
    const double dx = other.x - x;
    const double dy = other.y - y;
    return std::sqrt(dx * dx + dy * dy);
}

double Point::length() const
{
    return std::sqrt(x * x + y * y);
}

Point Point::clamped(const Rect& rect) const
{
    return {wren::clamped(x, rect.minX(), rect.maxX()), wren::clamped(y, rect.minY(), rect.maxY())};
}

Point Point::snappedToCorner(const Rect& rect) const
{
    // A point outside on one axis only is still snapped on the other.
    return {snapped(x, rect.minX(), rect.midX(), rect.maxX()), snapped(y, rect.minY(), rect.midY(), rect.maxY())};
}

Point Point::floored(double adding) const
{
    return {std::floor(x) + adding, std::floor(y) + adding};
}

} // namespace wren
