/*
 * Does plain arithmetic on rectangles with no shared state, in two groups. The first converts,
 * insets, aligns and bounds rectangles directly. The second serves a handle drag: resizing moves
 * the dragged sides, then applies the minimum, then the ratio, and the anchored constrained first
 * settles a size with allowedSize and fitted and then finds an origin for that size with placed.
 * Because y points up, a bottom handle changes both origin and height, while a top handle changes
 * height alone.
 */
#include "CorvaneCore/imaging/RectangleGeometry.h"

#include "CorvaneCore/imaging/SizeGeometry.h"

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

using wren::Point;
using wren::Rect;
using wren::Size;

// A stored width may be negative, so the magnitude is taken; it then agrees with minX and maxX,
// which are those of the standardised rectangle.
double width(const Rect& rect) { return std::fabs(rect.size.width); }
double height(const Rect& rect) { return std::fabs(rect.size.height); }

// Containment with the edges included.
bool contains(const Rect& outer, const Rect& inner)
{
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
           inner.maxY() <= outer.maxY();
}

// The size of the common part of two rectangles; 0 by 0 when they do not meet.
Size intersectionSize(const Rect& a, const Rect& b)
{
    // On each axis the overlap is the lower high edge minus the higher low edge: spans 0..10 and
    // 6..20 give 10 - 6 = 4.
    const double w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const double h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    // Rectangles that only touch pass this test and give one side of 0 while the other keeps its
    // real length.
    if (w < 0 || h < 0) return {};
    return {w, h};
}

bool hasLeftSide(Anchor anchor) { return anchor == Anchor::topLeft || anchor == Anchor::left || anchor == Anchor::bottomLeft; }
bool hasRightSide(Anchor anchor)
{
    return anchor == Anchor::topRight || anchor == Anchor::right || anchor == Anchor::bottomRight;
}
bool hasTopSide(Anchor anchor) { return anchor == Anchor::topLeft || anchor == Anchor::top || anchor == Anchor::topRight; }
bool hasBottomSide(Anchor anchor)
{
    return anchor == Anchor::bottomLeft || anchor == Anchor::bottom || anchor == Anchor::bottomRight;
}
// These two anchors belong to none of the four side tests above, so enforceMinimum leaves them
// alone.
bool movesWhole(Anchor anchor) { return anchor == Anchor::center || anchor == Anchor::inside; }

// The edge opposite the handle stays put: where the origin moves by d, the size loses d. Dragging
// bottomLeft of (10, 10, 100, 50) by (5, -10) gives (15, 0, 95, 60), with the right edge still at
// 110 and the top at 60. A drag past the opposite edge leaves a negative size here.
Rect movedHandle(const Rect& r, Anchor anchor, const Point& d)
{
    const double x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
    switch (anchor) {
    case Anchor::topLeft: return {x + d.x, y, w - d.x, h + d.y};
    case Anchor::top: return {x, y, w, h + d.y};
    case Anchor::topRight: return {x, y, w + d.x, h + d.y};
    case Anchor::left: return {x + d.x, y, w - d.x, h};
    case Anchor::center:
    case Anchor::inside: return {x + d.x, y + d.y, w, h};
    case Anchor::right: return {x, y, w + d.x, h};
    case Anchor::bottomLeft: return {x + d.x, y + d.y, w - d.x, h - d.y};
    case Anchor::bottom: return {x, y + d.y, w, h - d.y};
    case Anchor::bottomRight: return {x, y + d.y, w + d.x, h - d.y};
    }
    return r;
}

void enforceMinimum(Rect& r, Anchor anchor, const Size& minimum)
{
    // The origin must shift before the size is raised, since the shift is computed from the old
    // size. With the left handle, x 50, width 4 and minimum 10, x becomes 44 and the width 10, so
    // the right edge stays at 54.
    if (minimum.width > r.size.width && hasLeftSide(anchor)) r.origin.x -= minimum.width - r.size.width;
    if (minimum.width > r.size.width && (hasLeftSide(anchor) || hasRightSide(anchor))) r.size.width = minimum.width;
    if (minimum.height > r.size.height && hasBottomSide(anchor)) r.origin.y -= minimum.height - r.size.height;
    if (minimum.height > r.size.height && (hasTopSide(anchor) || hasBottomSide(anchor))) r.size.height = minimum.height;
}

// Ratio is width / height and must not be 0, as the left and right handles divide by it; resizing
// calls this only for a ratio above 0. Corner, top and bottom handles derive the width from the
// height, while left and right derive the height from the width.
void keepRatio(Rect& r, Anchor anchor, double ratio)
{
    switch (anchor) {
    case Anchor::topLeft:
    case Anchor::bottomLeft: {
        const double newWidth = r.size.height * ratio;
        // Taking the growth off x keeps the right edge: x 100, width 50, height 40 and ratio 2
        // give width 80 and x 70, so the edge stays at 150.
        r.origin.x -= newWidth - r.size.width;
        r.size.width = newWidth;
        break;
    }
    case Anchor::top:
    case Anchor::bottom: {
        const double newWidth = r.size.height * ratio;
        // Half of the growth goes to each side, so the centre line stays where it was.
        r.origin.x -= (newWidth - r.size.width) / 2;
        r.size.width = newWidth;
        break;
    }
    case Anchor::left:
    case Anchor::right: {
        const double newHeight = r.size.width / ratio;
        r.origin.y -= (newHeight - r.size.height) / 2;
        r.size.height = newHeight;
        break;
    }
    case Anchor::topRight:
    case Anchor::bottomRight: r.size.width = r.size.height * ratio; break;
    case Anchor::center:
    case Anchor::inside: break;
    }
}

// The largest size that the anchor allows inside the bounds, before fitting.
Size allowedSize(const Rect& r, const Rect& bounds, Anchor anchor)
{
    const Size common = intersectionSize(bounds, r);
    switch (anchor) {
    case Anchor::left:
    case Anchor::right: {
        // The perpendicular side shrinks symmetrically about the centre line.
        const double room = 2 * std::min(r.midY() - bounds.minY(), bounds.maxY() - r.midY());
        // With bounds 0..100 and a rectangle at 70..110 in y, the centre is 90 and the room 2 * 10
        // = 20, less than the common height of 30.
        return {common.width, std::min(common.height, room)};
    }
    case Anchor::top:
    case Anchor::bottom: {
        const double room = 2 * std::min(r.midX() - bounds.minX(), bounds.maxX() - r.midX());
        return {std::min(common.width, room), common.height};
    }
    default: return common;
    }
}

// One axis of a rectangle moved back in: first the low side, then the high side.
double movedBackIn(double origin, double length, double low, double high)
{
    if (low > origin) origin = low;
    if (origin + length > high) origin = high - length;
    return origin;
}

// Finds the origin for the final size s, while r is still the rectangle before fitting. Left
// handles hold its right edge, bottom handles its top edge, and top, bottom, left and right centre
// the side across the drag.
Point placed(const Rect& r, const Rect& b, Anchor anchor, const Size& s)
{
    const double w = s.width, h = s.height;
    const double keepRightX = std::max(r.maxX() - w, b.minX());
    const double centredX = std::max(r.midX() - w / 2, b.minX());
    // The right handles keep the left side, as far as the right bound allows.
    const double keepLeftX = std::min(b.maxX() - w, r.minX());
    const double centredY = std::max(r.midY() - h / 2, b.minY());
    const double keepTopY = std::max(r.maxY() - h, b.minY());
    switch (anchor) {
    case Anchor::topLeft: return {keepRightX, r.origin.y};
    case Anchor::top: return {centredX, r.origin.y};
    case Anchor::topRight: return {r.origin.x, r.origin.y};
    case Anchor::left: return {keepRightX, centredY};
    case Anchor::right: return {keepLeftX, centredY};
    case Anchor::bottomLeft: return {keepRightX, keepTopY};
    case Anchor::bottom: return {centredX, keepTopY};
    case Anchor::bottomRight: return {keepLeftX, keepTopY};
    case Anchor::center:
    case Anchor::inside:
        return {movedBackIn(r.origin.x, w, b.minX(), b.maxX()), movedBackIn(r.origin.y, h, b.minY(), b.maxY())};
    }
    return r.origin;
}

} // namespace

// Fractions count from the lower left corner: (0.5, 1) of the rectangle (10, 20, 100, 50) is (60,
// 70).
Point absolutePoint(const Rect& rect, const Point& relative)
{
    return {rect.minX() + relative.x * width(rect), rect.minY() + relative.y * height(rect)};
}

Point relativePoint(const Rect& rect, const Point& point)
{
    return {(point.x - rect.minX()) / width(rect), (point.y - rect.minY()) / height(rect)};
}

Rect absoluteRect(const Rect& rect, const Rect& relative)
{
    return {rect.minX() + width(rect) * relative.minX(), rect.minY() + height(rect) * relative.minY(),
            width(relative) * width(rect), height(relative) * height(rect)};
}

// The other rectangle may lie outside this one, which gives fractions below 0 or above 1.
Rect relativeRect(const Rect& rect, const Rect& other)
{
    return {(other.minX() - rect.minX()) / width(rect), (other.minY() - rect.minY()) / height(rect),
            width(other) / width(rect), height(other) / height(rect)};
}

// The bottom inset raises the origin and the top one only lowers the height. Insets wider than the
// rectangle give a negative size: width 10 with 8 on each side becomes -6.
Rect inset(const Rect& rect, const EdgeInsets& insets)
{
    return {rect.origin.x + insets.left, rect.origin.y + insets.bottom, rect.size.width - (insets.left + insets.right),
            rect.size.height - (insets.top + insets.bottom)};
}

// Undoes inset with the same insets, apart from rounding.
Rect outset(const Rect& rect, const EdgeInsets& insets)
{
    return {rect.origin.x - insets.left, rect.origin.y - insets.bottom, rect.size.width + insets.left + insets.right,
            rect.size.height + insets.top + insets.bottom};
}

double aspectRatio(const Rect& rect) { return height(rect) > 0 ? width(rect) / height(rect) : 0; }

// The span 1.2..3.7 becomes origin 1.5 and width 4 - 1 = 3; the size is measured before the half
// unit is added. Apply it once only: a second pass reads 1.5..4.5 and widens it to 4.
Rect pixelAligned(const Rect& rect)
{
    const double minX = std::floor(rect.minX());
    const double minY = std::floor(rect.minY());
    return {minX + 0.5, minY + 0.5, std::ceil(rect.maxX()) - minX, std::ceil(rect.maxY()) - minY};
}

Rect constrained(const Rect& rect, const Rect& bounds)
{
    Rect result = rect;
    // With bounds 0..100, x -10 and width 50 become x 0 and width 50, while x 80 and width 50 keep
    // x and are trimmed to 20.
    if (rect.minX() < bounds.minX()) result.origin.x = bounds.minX();
    else if (rect.maxX() > bounds.maxX()) result.size.width -= rect.maxX() - bounds.maxX();
    if (rect.minY() < bounds.minY()) result.origin.y = bounds.minY();
    else if (rect.maxY() > bounds.maxY()) result.size.height -= rect.maxY() - bounds.maxY();
    return result;
}

Rect movedInside(const Rect& rect, const Rect& bounds)
{
    Rect result = rect;
    // Shrinking comes first, so that the single move below is enough for both sides: x 30 and
    // width 150 in bounds 0..100 become width 100, then x 0.
    if (width(result) > width(bounds)) result.size.width = width(bounds);
    if (height(result) > height(bounds)) result.size.height = height(bounds);
    if (result.minX() < bounds.minX()) result.origin.x = bounds.minX();
    else if (result.maxX() > bounds.maxX()) result.origin.x -= result.maxX() - bounds.maxX();
    if (result.minY() < bounds.minY()) result.origin.y = bounds.minY();
    else if (result.maxY() > bounds.maxY()) result.origin.y -= result.maxY() - bounds.maxY();
    return result;
}

// The right handle of (0, 0, 100, 50) dragged by 20 with ratio 2 and a small minimum gives width
// 120, then height 60 and y -5. A ratio of 0 or less leaves the proportions free.
Rect resizing(const Rect& rect, Anchor anchor, const Point& delta, double ratio, const Size& minimum)
{
    Rect result = movedHandle(rect, anchor, delta);
    enforceMinimum(result, anchor, minimum);
    if (ratio > 0) keepRatio(result, anchor, ratio);
    return result;
}

// A rectangle larger than the bounds on either axis is fitted to the whole bounds whatever the
// anchor; otherwise a handle limits the size and center or inside keeps it. In bounds (0, 0, 100,
// 100), (60, 10, 60, 30) with the right handle and keepRatio may take 40 by 30, is scaled to 40 by
// 20 and lands at (60, 15).
Rect constrained(const Rect& rect, const Rect& bounds, Anchor anchor, bool keepRatio)
{
    if (contains(bounds, rect)) return rect;
    const Size current{width(rect), height(rect)};
    Size size = current;
    if (contains(rect, bounds) || width(rect) > width(bounds) || height(rect) > height(bounds))
        size = fitted(current, {width(bounds), height(bounds)}, keepRatio);
    else if (!movesWhole(anchor))
        size = fitted(current, allowedSize(rect, bounds, anchor), keepRatio);
    return {placed(rect, bounds, anchor, size), size};
}

} // namespace corvane
