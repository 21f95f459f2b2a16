/*
 * Converts between overlay points and coordinates normalised to the content rectangle, and applies
 * the rectangle rules that drawing, hit-testing and dragging share. Points become handle
 * rectangles through pointHandles, handleIndexAt turns a pointer position back into a point index,
 * and movedBy or setNormalizedPoint yields the new normalised value. Nothing is stored here, so a
 * caller must rebuild its handles after changing points or content.
 */
#include "Corvane/annotations/EntityGeometry.h"

#include "CorvaneCore/imaging/RectangleGeometry.h"

#include <algorithm>
#include <cmath>

namespace corvane::EntityGeometry {

wren::Rect handle(const wren::Point& p, const wren::Size& minimum)
{
    // With a minimum of 10, a handle at (50, 50) runs from 45 to 56 on both axes, so it is 11 wide
    // and its centre is 50.5.
    return grown(wren::Rect(p.x, p.y, 1, 1), minimum.width / 2, minimum.height / 2);
}

wren::Rect grown(const wren::Rect& rect, double by) { return grown(rect, by, by); }

wren::Rect grown(const wren::Rect& rect, double dx, double dy)
{
    const wren::Rect r = rect.standardized();
    // A negative amount beyond half a side leaves a negative size: width 4 with dx -3 gives -2.
    return {r.origin.x - dx, r.origin.y - dy, r.size.width + 2 * dx, r.size.height + 2 * dy};
}

bool contains(const wren::Rect& rect, const wren::Point& point)
{
    if (isEmpty(rect) || !isFinite(point)) return false;
    return point.x >= rect.minX() && point.x < rect.maxX() && point.y >= rect.minY() && point.y < rect.maxY();
}

bool intersects(const wren::Rect& a, const wren::Rect& b)
{
    if (!isFinite(a) || !isFinite(b)) return false;
    // Touching edges count here, unlike the maximum edges in contains.
    return std::max(a.minX(), b.minX()) <= std::min(a.maxX(), b.maxX()) &&
           std::max(a.minY(), b.minY()) <= std::min(a.maxY(), b.maxY());
}

bool isEmpty(const wren::Rect& rect) { return !isFinite(rect) || rect.size.width == 0 || rect.size.height == 0; }

bool isZero(const wren::Rect& rect) { return rect == wren::Rect(); }

bool isFinite(const wren::Rect& rect)
{
    return isFinite(rect.origin) && std::isfinite(rect.size.width) && std::isfinite(rect.size.height);
}

bool isFinite(const wren::Point& point) { return std::isfinite(point.x) && std::isfinite(point.y); }

wren::Point normalized(const wren::Point& point, const wren::Rect& content) { return relativePoint(content, point); }

wren::Point denormalized(const wren::Point& point, const wren::Rect& content) { return absolutePoint(content, point); }

wren::Rect normalized(const wren::Rect& rect, const wren::Rect& content) { return relativeRect(content, rect); }

wren::Rect denormalized(const wren::Rect& rect, const wren::Rect& content) { return absoluteRect(content, rect); }

wren::Point movedBy(const wren::Point& normalizedPoint, double dx, double dy, const wren::Rect& content)
{
    // Divides without a check, so callers test canNormalize first. With content 200 wide, x 0.25
    // moved by 20 becomes 0.35.
    return {normalizedPoint.x + dx / std::fabs(content.size.width), normalizedPoint.y + dy / std::fabs(content.size.height)};
}

bool canNormalize(const wren::Rect& content) { return !isEmpty(content); }

std::vector<wren::Rect> pointHandles(const std::vector<wren::Point>& points, const wren::Rect& content,
                                     const wren::Size& minimum)
{
    if (!isFinite(content)) return {};
    std::vector<wren::Rect> handles;
    for (const wren::Point& point : points) {
        const wren::Point p = denormalized(point, content);
        // One point that is not finite leaves the whole list without geometry.
        if (!isFinite(p)) return {};
        handles.push_back(handle(p, minimum));
    }
    return handles;
}

bool setNormalizedPoint(std::vector<wren::Point>& points, std::size_t index, const wren::Point& overlayPoint,
                        const wren::Rect& content)
{
    if (index >= points.size() || !canNormalize(content) || !isFinite(overlayPoint)) return false;
    points[index] = normalized(overlayPoint, content);
    return true;
}

std::optional<std::size_t> handleIndexAt(const std::vector<wren::Rect>& handles, const wren::Point& point)
{
    // Where handles overlap, the lower index wins.
    for (std::size_t index = 0; index < handles.size(); ++index)
        if (contains(handles[index], point)) return index;
    return std::nullopt;
}

} // namespace corvane::EntityGeometry
