/*
 * Converts segment times to boxes in row points and drag distances back to times. The box from
 * frame feeds spaceAround and roomAt, which measure the free room; fits and insertionX place a new
 * box with it, and dragStep limits a move or resize by the room noted in DragStart. Nothing is
 * kept between calls: results follow from the arguments alone, and an empty optional means there
 * is no valid answer.
 */
#include "Corvane/timeline/SegmentRules.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace corvane::SegmentRules {
namespace {

bool isNormal(double value) { return std::isnormal(value); }

constexpr double widestPlace = QWIDGETSIZE_MAX;

RationalTime secondsTime(double seconds) { return RationalTime::fromSeconds(seconds, 600); }

// The candidate into [lower, upper]: at or below lower it is lower, then at most upper.
std::optional<double> clamped(double candidate, double lower, double upper)
{
    // Written as a negation so that a bound that is not a number is refused too; `upper < lower`
    // would let it through.
    if (!(upper >= lower) || !std::isfinite(candidate)) return std::nullopt;
    return std::min(candidate <= lower ? lower : candidate, upper);
}

} // namespace

SegmentHitPart hitPart(double x, double width)
{
    // The order of the tests decides narrow boxes: at width 15, x = 8 is the left edge although it
    // is also past 15 − 10 = 5. An x that is not a number fails every comparison and reaches the
    // last return.
    if (x < edgeWidth) return SegmentHitPart::leftEdge;
    if (x >= edgeWidth && x <= width - edgeWidth) return SegmentHitPart::middle;
    if (x > width - edgeWidth) return SegmentHitPart::rightEdge;
    return SegmentHitPart::none;
}

std::optional<QRectF> frame(RationalTime startTime, RationalTime duration, double pointsPerSecond, double offset,
                            double rowHeight)
{
    const double x = startTime.seconds() * pointsPerSecond;
    const double width = duration.seconds() * pointsPerSecond;
    // Zero is not a normal number, so x == 0 is let in by itself: a segment may start at the row's
    // start, but may not have a width of zero.
    if (!(x == 0 || isNormal(x)) || !isNormal(width)) return std::nullopt;
    // Past the widest a widget can be, the row has long ended: a segment reaching beyond ends
    // there, so that it is placed, seen and can be chosen and deleted.
    if (x >= widestPlace) return std::nullopt;
    // With x 100 points before the widest place and a width of 500, the box is 100 wide. The
    // offset is taken from top and bottom: a row of 40 with offset 4 gives a height of 32.
    return QRectF(x, offset, std::min(width, widestPlace - x), rowHeight - 2 * offset);
}

Room spaceAround(const QRectF& segment, std::span<const QRectF> others)
{
    Room room{std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    for (const QRectF& other : others) {
        // An overlapping box gives negative differences on both sides and so limits neither; a
        // touching one leaves a room of 0. For a segment from 100 to 150 with others at 20–80 and
        // 180–200, the room is 20 before and 30 after.
        if (const double before = segment.left() - other.right(); before >= 0) room.before = std::min(room.before, before);
        if (const double after = other.left() - segment.right(); after >= 0) room.after = std::min(room.after, after);
    }
    return room;
}

std::optional<Room> roomAt(double x, double rowWidth, std::span<const QRectF> boxes)
{
    // Starts from the row's own ends, so a side without a box is limited by the row, unlike in
    // spaceAround.
    Room room{x, rowWidth - x};
    for (const QRectF& box : boxes) {
        // Inside, as the platform's rectangles count it: the left edge in, the right edge out.
        if (x >= box.left() && x < box.right()) return std::nullopt;
        if (const double before = x - box.right(); before >= 0) room.before = std::min(room.before, before);
        if (const double after = box.left() - x; after >= 0) room.after = std::min(room.after, after);
    }
    return room;
}

bool fits(double width, const Room& room) { return width <= room.before + room.after; }

// Expects a width that fits the room; at most one side is then shorter than half. For width 40 at
// x = 100, room 10 before and 50 after gives 90, and room 50 before and 10 after gives 70.
double insertionX(double x, double width, const Room& room)
{
    const double half = width / 2;
    if (room.before >= half && room.after >= half) return x - half;
    if (room.before < half) return x - room.before;
    return x - width + room.after;
}

std::vector<std::size_t> uncoveredBoxes(std::span<const QRect> stacked, int left, int right)
{
    // Never negative, since std::clamp below needs its upper bound at or above 0; an empty range
    // yields no boxes.
    const int columns = std::max(0, right - left);
    // For each column, the first column from it that no box seen so far covers (a disjoint set
    // forest, halved as it is walked), so that each column is covered once.
    std::vector<int> uncovered(std::size_t(columns) + 1);
    // The extra last entry is never covered and keeps pointing to itself, so every search ends
    // there at the latest.
    std::iota(uncovered.begin(), uncovered.end(), 0);
    const auto firstUncovered = [&](int column) {
        while (uncovered[std::size_t(column)] != column) {
            uncovered[std::size_t(column)] = uncovered[std::size_t(uncovered[std::size_t(column)])];
            column = uncovered[std::size_t(column)];
        }
        return column;
    };
    std::vector<std::size_t> shown;
    // Walks from the top down, so a box meets only the columns taken by those above it. With 0–10
    // at the bottom, 2–8 on it and 0–9 on top, the bottom one still shows column 9 and the middle
    // one is dropped.
    for (std::size_t index = stacked.size(); index-- > 0;) {
        const QRect& box = stacked[index];
        const int from = std::clamp(box.left() - left, 0, columns);
        // Left plus width, because QRect::right() is one less than the exclusive end needed here.
        const int to = std::clamp(box.left() + box.width() - left, 0, columns);
        int column = from < to ? firstUncovered(from) : to;
        if (column >= to) continue;
        shown.push_back(index);
        for (; column < to; column = firstUncovered(column + 1)) uncovered[std::size_t(column)] = column + 1;
    }
    std::ranges::reverse(shown);
    return shown;
}

// dx counts from the start of the drag, so each step is worked out from the starting box and
// rounding does not add up from step to step.
std::optional<DragTimes> dragStep(const DragStart& start, double dx, double pointsPerSecond, const DragTimes& current)
{
    if (!std::isfinite(pointsPerSecond) || pointsPerSecond <= 0) return std::nullopt;
    const QRectF& box = start.frame;
    const double minimumWidth = start.minimumSeconds * pointsPerSecond;
    switch (start.zone) {
    case SegmentHitPart::middle: {
        // A side without a neighbour has a huge room, which the row's start and end cut back. For
        // a box from 100 to 150 with room 20 and 30 in a row of 400, left stays within 80–130; dx
        // = 50 stops at 130, which is 13 s at 10 points per second.
        const double lower = std::max(box.left() - start.room.before, 0.0);
        const double upper = std::min(box.left() + start.room.after, start.rowWidth - box.width());
        const auto x = clamped(box.left() + dx, lower, upper);
        if (!x) return std::nullopt;
        return DragTimes{secondsTime(*x / pointsPerSecond), current.duration};
    }
    case SegmentHitPart::leftEdge: {
        const double lower = std::max(box.left() - start.room.before, 0.0);
        // The left edge stops where the minimum width is left: with the end at 150 and a minimum
        // of 10 points, at 140.
        const double upper = box.right() - minimumWidth;
        const auto x = clamped(box.left() + dx, lower, upper);
        if (!x) return std::nullopt;
        // The end stays where it was.
        return DragTimes{secondsTime(*x / pointsPerSecond), secondsTime((box.right() - *x) / pointsPerSecond)};
    }
    case SegmentHitPart::rightEdge: {
        const double lower = box.left() + minimumWidth;
        const double upper = std::min(box.right() + start.room.after, start.rowWidth);
        const auto x = clamped(box.right() + dx, lower, upper);
        if (!x) return std::nullopt;
        return DragTimes{current.startTime, secondsTime((*x - box.left()) / pointsPerSecond)};
    }
    case SegmentHitPart::none:
        break;
    }
    return std::nullopt;
}

} // namespace corvane::SegmentRules
