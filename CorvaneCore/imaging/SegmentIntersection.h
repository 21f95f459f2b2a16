#pragma once

// Crossings of straight segments, and of a segment with the edges of a rectangle.

#include "commons/geometry/Rect.h"

#include <optional>
#include <vector>

namespace corvane {

// The point where the segments p1 -> p2 and p3 -> p4 cross strictly inside both (touching at an
// end point or a corner is no crossing), or (0, 0) when they do not cross or are parallel
// within 1e-5.
wren::Point segmentIntersection(const wren::Point& p1, const wren::Point& p2, const wren::Point& p3,
                                const wren::Point& p4);

// The same crossing, or none; parallel within 1e-4.
std::optional<wren::Point> intersectionPoint(const wren::Point& p1, const wren::Point& p2, const wren::Point& p3,
                                             const wren::Point& p4);

// The crossings of the segment with the rectangle's edges, listed by edge in the order right,
// top, left, bottom (not in the order along the segment).
std::vector<wren::Point> intersections(const wren::Rect& rect, const wren::Point& from, const wren::Point& to);

} // namespace corvane
