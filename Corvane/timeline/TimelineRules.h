#pragma once

// The timeline's arithmetic: where a time stands on the ruler and on the rows, where its ticks
// go, how far a marker may be dragged, and what a released marker writes into the settings. Plain
// functions over values, so that the views only wire them.

#include "platform/media/RationalTime.h"

#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace corvane {

namespace TimelineRules {

// Points per second of movie on the ruler and the rows.
inline constexpr double minimumWidthForOneSecond = 80;
// The time scale of every time the timeline computes, and of the stored start and end times.
inline constexpr std::int32_t timescale = 600;
// The height of the ruler, and of the strip above the row headers that lines up with it.
inline constexpr double rulerHeight = 20;
// The height of a row that asks for none of its own.
inline constexpr double defaultTrackHeight = 50;

// Where a marker stands. Besides a media time (which may be indefinite while the item's duration
// is not known), a marker may stand at positive infinity: the end marker does while no end is
// known, and the ruler then pins it to its right end.
struct MarkerTime {
    RationalTime time = RationalTime::zero();
    bool positiveInfinity = false;

    static MarkerTime infinity() { return {RationalTime::zero(), true}; }
    // +∞ at infinity; NaN for an indefinite or invalid time.
    double seconds() const;
    // A numeric time (not infinity, not indefinite).
    bool isFinite() const { return !positiveInfinity && time.isNumeric(); }
    // The usual printed form of a media time: "{value/scale = seconds}" with three decimals,
    // "{+INFINITY}", "{INDEFINITE}" or "{INVALID}".
    QString description() const;
    bool operator==(const MarkerTime& other) const;
};

// ---- time and position

// Points per second of a row `trackWidth` wide that spans `duration`; 0 while the duration is not
// known.
double pointsPerSecond(double trackWidth, RationalTime duration);
// x of a time on such a row; 0 while the duration is not known and where the result is not finite
// (a zero duration).
double xPosition(RationalTime time, double trackWidth, RationalTime duration);
// The time under x on such a row, at the time scale 600; zero while the duration is not known or
// the row has no width.
RationalTime timeForX(double x, double trackWidth, RationalTime duration);
// The width that spans the whole movie at 80 points per second; none (-1) while the duration is
// not known or not above zero.
double contentWidth(RationalTime duration);
// The same, 0 instead of none: the width given to each row.
double trackWidth(RationalTime duration);

// ---- the ruler

// x of each second's tick on a ruler `width` wide: n × pointsPerSecond + 0.5 while n ×
// pointsPerSecond is below the width. No ticks at a scale of 0 or below (or not finite).
std::vector<double> tickPositions(double pointsPerSecond, double width);

enum class MarkerType { left, right, center };

// A marker type's raw text ("left", "right", "center"), and the type of a raw text: none for any
// other text, other spellings and cases included.
QString rawValue(MarkerType type);
std::optional<MarkerType> markerType(QStringView rawValue);

// The marker's frame on a ruler of that size, in the ruler's top-left coordinates: the begin
// marker's left edge, the end marker's right edge and the play marker's centre stand at the time.
// A time before 0 stands at 0 and positive infinity at the ruler's right end. None (the marker
// stays where it is) for a time that is NaN, indefinite, negative infinity or too small to be a
// normal number.
std::optional<QRectF> markerFrame(MarkerType type, MarkerTime time, double pointsPerSecond, QSizeF rulerSize);

// The marker's outline inside `bounds`, in y-up coordinates (origin at the bottom left): a
// pentagon pointing left, right or down.
QPainterPath markerPath(MarkerType type, QRectF bounds, double padding);

// ---- marker drags

// The time a drag proposes: the time at mouse down plus the pointer's travel since then. The
// travel is rounded to the time scale 600; at a scale of 0 or below it counts nothing.
MarkerTime draggedTime(MarkerTime start, double dx, double pointsPerSecond);
// One frame of the player's item; 1/60 s when it knows none.
RationalTime oneFrame(std::optional<RationalTime> frameDuration);
// The begin marker: not before 0 and at least one frame before the end marker.
MarkerTime limitBeginMarker(MarkerTime proposed, MarkerTime endMarker, RationalTime frame);
// The end marker: at least one frame after the begin marker, and not after the item's duration
// when it is known.
MarkerTime limitEndMarker(MarkerTime proposed, MarkerTime beginMarker, std::optional<RationalTime> duration,
                          RationalTime frame);

// ---- what a released marker writes

// The begin marker's time in units of 1/600 s, rounded half away from zero; none for a time
// without a number.
std::optional<std::int64_t> storedStartTime(MarkerTime beginMarker);
// The end marker's time the same way; 0 ("to the end") when it stands at the item's duration.
// None while the duration is not known or the time has no number.
std::optional<std::int64_t> storedEndTime(MarkerTime endMarker, std::optional<RationalTime> duration);

// The markers' times shown for the stored range.
struct MarkerTimes {
    MarkerTime begin;
    MarkerTime end;
    MarkerTime play;
};
struct StoredRange {
    std::int64_t startTime = 0;
    std::int64_t endTime = 0; // 0: to the end
};
// Without settings: 0, infinity and 0. With them and a known duration: the range the movie shows
// (trimmedRange()). Otherwise the stored start; the stored end, or where no end is stored the
// duration (indefinite while it is not known; infinity without a player). The play marker at the
// start play time (0 without a player).
MarkerTimes markerTimes(std::optional<StoredRange> range, bool hasPlayer, RationalTime duration,
                        RationalTime startPlayTime);

} // namespace TimelineRules

} // namespace corvane
