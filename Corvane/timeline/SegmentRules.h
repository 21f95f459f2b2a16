#pragma once

// The arithmetic of a row of segments: where a segment's box stands, which zone of it a press
// falls in, how much room a segment or a point has between its neighbours, where a new segment
// goes, and how far one drag step may move or resize a segment. Plain functions over values, so
// that the rows only wire them.

#include "platform/media/RationalTime.h"

#include <QRectF>

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace corvane {

// The zone of a segment's box under a point.
enum class SegmentHitPart { none, leftEdge, rightEdge, middle };

namespace SegmentRules {

// The width of the dark handles at each end of a box, which resize it.
inline constexpr double edgeWidth = 10;

// Left edge below 10 points, right edge beyond width − 10, the middle between; the left edge wins
// on a box narrower than 20 points. Not a number: none.
SegmentHitPart hitPart(double x, double width);

// The box of a segment: x from the start, width from the duration, `offset` inside the row's
// height. None when x is neither zero nor a normal number or the width is not a normal number
// (zero, infinite, not a number): such a segment keeps where it was. A box reaching past the widest
// a widget can be (QWIDGETSIZE_MAX) ends there; one starting there has none.
std::optional<QRectF> frame(RationalTime startTime, RationalTime duration, double pointsPerSecond, double offset,
                            double rowHeight);

// Free room on each side, in points.
struct Room {
    double before = 0;
    double after = 0;
};

// The room between a box and the nearest boxes that do not overlap it; the greatest finite double
// on a side without one.
Room spaceAround(const QRectF& segment, std::span<const QRectF> others);

// The room around x in a row `rowWidth` wide; none when x lies inside a box.
std::optional<Room> roomAt(double x, double rowWidth, std::span<const QRectF> boxes);

// Whether a segment of `width` points fits the room.
bool fits(double width, const Room& room);

// The start x of a new box of `width` around x: centred when both sides have half of it, else
// flush against the nearer obstacle.
double insertionX(double x, double width, const Room& room);

// The boxes worth painting between the columns `left` and `right` (exclusive), given from the
// bottom to the top: those that show a column no box above them covers, bottom to top. A row's
// boxes share their height, so a box whose columns are all covered shows nothing but the corners
// of the boxes above; however many boxes a row holds, at most one a column is painted.
std::vector<std::size_t> uncoveredBoxes(std::span<const QRect> stacked, int left, int right);

// What a drag started on a segment knows from its start.
struct DragStart {
    SegmentHitPart zone = SegmentHitPart::none;
    QRectF frame;        // the segment's box when the drag began
    Room room;           // its room then
    double rowWidth = 0; // the row's width, whose box starts at 0
    double minimumSeconds = 0;
};

// The segment's times after a drag of dx points from the start.
struct DragTimes {
    RationalTime startTime;
    RationalTime duration;
};

// The new start and duration at `pointsPerSecond`, at the time scale 600. None (the segment keeps
// its times) when the scale is not a positive finite number, or when the allowed interval is
// empty (a segment already shorter than its minimum, overlapping neighbours, a row narrower
// than the segment). `current` gives the times the zone does not change.
std::optional<DragTimes> dragStep(const DragStart& start, double dx, double pointsPerSecond, const DragTimes& current);

} // namespace SegmentRules

} // namespace corvane
