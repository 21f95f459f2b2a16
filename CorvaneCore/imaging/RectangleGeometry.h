#pragma once

// Operations on canvas rectangles (origin at the lower left, y up, so "top" is the larger y):
// relative coordinates, insets, keeping a rectangle inside bounds, and resizing by a handle.
// min, mid and max values are those of the standardised rectangle; x, y, w and h are the stored
// origin and size.

#include "CorvaneCore/model/values/Anchor.h"
#include "commons/geometry/Rect.h"

namespace corvane {

// Insets in the order top, left, bottom, right.
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
};

// A point given as fractions (u, v) of the rectangle, and back. A rectangle without width or
// height gives infinite or NaN fractions.
wren::Point absolutePoint(const wren::Rect& rect, const wren::Point& relative);
wren::Point relativePoint(const wren::Rect& rect, const wren::Point& point);
// The same for a rectangle given as fractions of this one.
wren::Rect absoluteRect(const wren::Rect& rect, const wren::Rect& relative);
wren::Rect relativeRect(const wren::Rect& rect, const wren::Rect& other);

wren::Rect inset(const wren::Rect& rect, const EdgeInsets& insets);
wren::Rect outset(const wren::Rect& rect, const EdgeInsets& insets);

// Width / height, or 0 for a rectangle without height.
double aspectRatio(const wren::Rect& rect);

// The smallest rectangle of whole numbers around this one, moved by half a unit onto pixel centres.
wren::Rect pixelAligned(const wren::Rect& rect);

// Moves a rectangle that sticks out on the left or bottom back in, and trims one that sticks out
// on the right or top; one that sticks out on both sides is only moved.
wren::Rect constrained(const wren::Rect& rect, const wren::Rect& bounds);

// Moves the rectangle inside the bounds, shrinking it only where it is larger than they are.
wren::Rect movedInside(const wren::Rect& rect, const wren::Rect& bounds);

// The rectangle after its handle was dragged by the delta: each side at least the minimum size,
// growing away from the fixed opposite side, then the width / height ratio kept when it is
// above 0 (which can leave a side below the minimum again).
wren::Rect resizing(const wren::Rect& rect, Anchor anchor, const wren::Point& delta, double ratio,
                    const wren::Size& minimum);

// The rectangle after a drag of its handle, kept inside the bounds: the sides that the handle
// does not move stay where they are as far as the bounds allow, the sides it moved stop at the
// bounds, and with keepRatio the size keeps its proportions. center and inside move the whole
// rectangle back in.
wren::Rect constrained(const wren::Rect& rect, const wren::Rect& bounds, Anchor anchor, bool keepRatio);

} // namespace corvane
