#include "commons/geometry/Point.h"

#include "commons/geometry/Rect.h"

#include <cmath>

namespace wren {
namespace {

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
    Point result = *this;
    if (result.x < rect.minX()) result.x = rect.minX();
    else if (result.x > rect.maxX()) result.x = rect.maxX();
    if (result.y < rect.minY()) result.y = rect.minY();
    else if (result.y > rect.maxY()) result.y = rect.maxY();
    return result;
}

Point Point::snappedToCorner(const Rect& rect) const
{
    return {snapped(x, rect.minX(), rect.midX(), rect.maxX()), snapped(y, rect.minY(), rect.midY(), rect.maxY())};
}

Point Point::floored(double adding) const
{
    return {std::floor(x) + adding, std::floor(y) + adding};
}

} // namespace wren
