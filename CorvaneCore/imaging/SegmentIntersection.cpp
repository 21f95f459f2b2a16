/*
 * Solves two segments as parametric lines and accepts a crossing only inside both. The two public
 * pair functions share one solver and differ in tolerance and in how they report no crossing; the
 * rectangle function runs the optional one on each edge.
 */
#include "CorvaneCore/imaging/SegmentIntersection.h"

#include <cmath>
#include <utility>

namespace corvane {
namespace {

using wren::Point;

std::optional<Point> crossing(const Point& p1, const Point& p2, const Point& p3, const Point& p4, double tolerance)
{
    // This is the cross product of the two directions, so it shrinks with the lengths too, and
    // very short segments can count as parallel. For (0,0)->(4,4) and (0,4)->(4,0) it is -32, ua
    // and ub are 0.5, and the point is (2, 2).
    const double d = (p4.y - p3.y) * (p2.x - p1.x) - (p4.x - p3.x) * (p2.y - p1.y);
    if (std::fabs(d) < tolerance) return std::nullopt;
    const double ua = ((p4.x - p3.x) * (p1.y - p3.y) - (p4.y - p3.y) * (p1.x - p3.x)) / d;
    const double ub = ((p2.x - p1.x) * (p1.y - p3.y) - (p2.y - p1.y) * (p1.x - p3.x)) / d;
    if (!(ua > 0 && ua < 1 && ub > 0 && ub < 1)) return std::nullopt;
    return Point{p1.x + ua * (p2.x - p1.x), p1.y + ua * (p2.y - p1.y)};
}

} // namespace

Point segmentIntersection(const Point& p1, const Point& p2, const Point& p3, const Point& p4)
{
    return crossing(p1, p2, p3, p4, 1e-5).value_or(Point{});
}

std::optional<Point> intersectionPoint(const Point& p1, const Point& p2, const Point& p3, const Point& p4)
{
    return crossing(p1, p2, p3, p4, 1e-4);
}

std::vector<Point> intersections(const wren::Rect& rect, const Point& from, const Point& to)
{
    const Point bottomLeft{rect.minX(), rect.minY()};
    const Point topLeft{rect.minX(), rect.maxY()};
    const Point topRight{rect.maxX(), rect.maxY()};
    const Point bottomRight{rect.maxX(), rect.minY()};
    std::vector<Point> points;
    for (const auto& [start, end] : {std::pair{bottomRight, topRight}, std::pair{topRight, topLeft},
                                     std::pair{topLeft, bottomLeft}, std::pair{bottomLeft, bottomRight}})
        if (const auto point = intersectionPoint(start, end, from, to)) points.push_back(*point);
    return points;
}

} // namespace corvane
