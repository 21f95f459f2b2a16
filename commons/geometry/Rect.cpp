/*
 * Derives edges, centres and changed copies of a rectangle whose size may be negative. Methods
 * that need the true lower corner call standardized() first, and none of them alters the rectangle
 * it is called on.
 */
#include "commons/geometry/Rect.h"

#include <algorithm>
#include <cmath>

namespace wren {

Rect Rect::fromPoints(const Point& from, const Point& to)
{
    // From (5, 1) to (2, 4) the width is first -3; standardising gives origin (2, 1) and size 3 by
    // 3.
    return Rect(from.x, from.y, to.x - from.x, to.y - from.y).standardized();
}

Rect Rect::standardized() const
{
    Rect result = *this;
    if (result.size.width < 0) {
        result.origin.x += result.size.width;
        result.size.width = -result.size.width;
    }
    if (result.size.height < 0) {
        result.origin.y += result.size.height;
        result.size.height = -result.size.height;
    }
    return result;
}

double Rect::minX() const { return std::min(origin.x, origin.x + size.width); }
double Rect::maxX() const { return std::max(origin.x, origin.x + size.width); }
double Rect::midX() const { return origin.x + size.width * 0.5; }
double Rect::minY() const { return std::min(origin.y, origin.y + size.height); }
double Rect::maxY() const { return std::max(origin.y, origin.y + size.height); }
double Rect::midY() const { return origin.y + size.height * 0.5; }

Rect Rect::flipped(const Size& container) const
{
    // The bounding box of the rectangle under (x, y) -> (x, H - y).
    const Rect box = standardized();
    // In a container 100 high, a box from y 10 to 30 gets its origin at 100 - 30 = 70.
    return {box.origin.x, container.height - box.maxY(), box.size.width, box.size.height};
}

Rect Rect::withAspectRatio(double ratio) const
{
    // Ratio 0 would divide by zero below.
    if (ratio == 0.0 || ratio == 1.0) return *this;
    // At ratio 4, a 200 by 100 rectangle becomes 200 by 50, with its origin 25 above the old
    // middle. A square takes the other branch and keeps its height.
    if (size.width > size.height) {
        const double height = size.width / ratio;
        return {origin.x, midY() - std::fabs(height) / 2, size.width, height};
    }
    const double width = size.height * ratio;
    return {midX() - std::fabs(width) / 2, origin.y, width, size.height};
}

} // namespace wren
