/*
 * Converts between media times and positions, shapes the markers, limits their drags and
 * translates them to and from stored units of 1/600 s. A drag runs through draggedTime(), then a
 * limit function, then a stored-time function; markerTimes() goes the other way. Both directions
 * share one convention: a stored end of 0 means the movie's end. Times without a number and scales
 * that are zero or not finite are caught before they reach a frame or the settings.
 */
#include "Corvane/timeline/TimelineRules.h"

#include "CorvaneCore/movies/TrimmedRange.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvane::TimelineRules {

namespace {

RationalTime zeroTime() { return {0, timescale}; }

} // namespace

double MarkerTime::seconds() const
{
    return positiveInfinity ? std::numeric_limits<double>::infinity() : time.seconds();
}

QString MarkerTime::description() const
{
    if (positiveInfinity) return QStringLiteral("{+INFINITY}");
    if (time.isIndefinite()) return QStringLiteral("{INDEFINITE}");
    if (!time.isValid()) return QStringLiteral("{INVALID}");
    return QStringLiteral("{%1/%2 = %3}").arg(time.value).arg(time.timeScale).arg(time.seconds(), 0, 'f', 3);
}

bool MarkerTime::operator==(const MarkerTime& other) const
{
    // Two infinite markers are equal whatever their time members hold, and an infinite one never
    // equals a finite one.
    if (positiveInfinity || other.positiveInfinity) return positiveInfinity == other.positiveInfinity;
    return time == other.time;
}

double pointsPerSecond(double trackWidth, RationalTime duration)
{
    if (!duration.isNumeric()) return 0;
    // A zero duration divides by zero here and gives infinity or NaN; xPosition() and timeForX()
    // test for that themselves.
    return trackWidth / duration.seconds();
}

double xPosition(RationalTime time, double trackWidth, RationalTime duration)
{
    if (!duration.isNumeric()) return 0;
    const double x = time.seconds() * pointsPerSecond(trackWidth, duration);
    return std::isfinite(x) ? x : 0;
}

RationalTime timeForX(double x, double trackWidth, RationalTime duration)
{
    if (!duration.isNumeric()) return zeroTime();
    // A row without width has no scale: the safe answer is the start.
    const double scale = pointsPerSecond(trackWidth, duration);
    if (!std::isfinite(scale) || scale <= 0) return zeroTime();
    // On a row 800 points wide spanning 10 s the scale is 80, so x = 40 gives 0.5 s, which is
    // 300/600.
    const RationalTime time = RationalTime::fromSeconds(x / scale, timescale);
    return time.isNumeric() ? time : zeroTime();
}

double contentWidth(RationalTime duration)
{
    if (!duration.isNumeric() || duration.seconds() <= 0) return -1;
    return minimumWidthForOneSecond * duration.seconds();
}

double trackWidth(RationalTime duration) { return std::max(0.0, contentWidth(duration)); }

std::vector<double> tickPositions(double pointsPerSecond, double width)
{
    std::vector<double> ticks;
    if (!std::isfinite(pointsPerSecond) || pointsPerSecond <= 0) return ticks;
    // The half point is left out of the comparison. At 80 points per second a width of 160 gives
    // ticks at 0.5 and 80.5; the one for n = 2 is dropped because 160 is not below 160.
    for (int n = 0; n * pointsPerSecond < width; ++n) ticks.push_back(n * pointsPerSecond + 0.5);
    return ticks;
}

QString rawValue(MarkerType type)
{
    switch (type) {
    case MarkerType::left: return QStringLiteral("left");
    case MarkerType::right: return QStringLiteral("right");
    case MarkerType::center: return QStringLiteral("center");
    }
    return {};
}

std::optional<MarkerType> markerType(QStringView rawValue)
{
    // Searching through rawValue() keeps both directions on one set of texts.
    for (const MarkerType type : {MarkerType::left, MarkerType::right, MarkerType::center})
        if (rawValue == TimelineRules::rawValue(type)) return type;
    return std::nullopt;
}

std::optional<QRectF> markerFrame(MarkerType type, MarkerTime time, double pointsPerSecond, QSizeF rulerSize)
{
    double x = time.seconds() * pointsPerSecond;
    // NaN also arises from an infinite time at a scale of 0, so the end marker stays put as well
    // while there is no scale.
    if (std::isnan(x) || x == -std::numeric_limits<double>::infinity()) return std::nullopt;
    if (x < 0) x = 0;
    if (x == std::numeric_limits<double>::infinity()) x = rulerSize.width();
    // An exact 0 is not subnormal and passes, so a marker at the start still gets its frame.
    if (std::fpclassify(x) == FP_SUBNORMAL) return std::nullopt;
    // On a ruler 20 high this is 16: the side markers span y 2 to 18, the centre one 4 to 20.
    const double height = rulerSize.height() - 4;
    switch (type) {
    case MarkerType::left: return QRectF(x, 2, 30, height);
    case MarkerType::right: return QRectF(x - 30, 2, 30, height);
    // At y 0 from the ruler's bottom: it reaches down to the rows.
    case MarkerType::center: return QRectF(x - 10, rulerSize.height() - height, 20, height);
    }
    return std::nullopt;
}

QPainterPath markerPath(MarkerType type, QRectF bounds, double padding)
{
    const double minX = bounds.left(), maxX = bounds.right(), minY = bounds.top(), maxY = bounds.bottom();
    const double w = bounds.width(), h = bounds.height();
    QPainterPath path;
    if (type == MarkerType::center) {
        const double p = padding;
        // With y pointing up, minY is the bottom edge, so this first point is the tip that points
        // down to the rows.
        path.moveTo(bounds.center().x(), minY + p);
        path.lineTo(minX + p, minY + h / 3);
        path.lineTo(minX + p, maxY - p);
        path.lineTo(maxX - p, maxY - p);
        path.lineTo(maxX - p, minY + h / 3);
        path.closeSubpath();
        return path;
    }
    // The left marker; the right one is its mirror image within the bounds.
    const auto x = [&](double value) { return type == MarkerType::left ? value : minX + maxX - value; };
    // Only the centre marker uses the padding; these two have a fixed inset of 2. In bounds from 0
    // to 30 the left marker has its tip at 0, its shoulders at 10 and its back at 28, and the
    // right one has them at 30, 20 and 2.
    path.moveTo(x(minX), bounds.center().y());
    path.lineTo(x(minX + w / 3), maxY - 2);
    path.lineTo(x(maxX - 2), maxY - 2);
    path.lineTo(x(maxX - 2), minY + 2);
    path.lineTo(x(minX + w / 3), minY + 2);
    path.closeSubpath();
    return path;
}

MarkerTime draggedTime(MarkerTime start, double dx, double pointsPerSecond)
{
    // An infinite start has no number to add the travel to, so it stays where it is.
    if (!std::isfinite(pointsPerSecond) || pointsPerSecond <= 0 || start.positiveInfinity) return start;
    // A travel of 40 points at 80 points per second adds 300/600, half a second; a negative dx
    // moves the time back.
    const RationalTime travel = RationalTime::fromSeconds(dx / pointsPerSecond, timescale);
    if (!travel.isNumeric()) return start;
    return {start.time + travel, false};
}

RationalTime oneFrame(std::optional<RationalTime> frameDuration)
{
    if (frameDuration && frameDuration->isNumeric() && frameDuration->seconds() > 0) return *frameDuration;
    // 600 / 60 gives 10 units, so the fallback frame is 10/600 s.
    return {timescale / 60, timescale};
}

MarkerTime limitBeginMarker(MarkerTime proposed, MarkerTime endMarker, RationalTime frame)
{
    if (!proposed.isFinite()) return proposed;
    // This comes before the look at the end marker, so the lower bound holds even while the end is
    // infinite or indefinite.
    if (proposed.time < zeroTime()) return {zeroTime(), false};
    if (!endMarker.isFinite()) return proposed;
    RationalTime latest = endMarker.time - frame;
    // With the end at 600/600 and a frame of 10/600 the latest begin is 590/600. An end less than
    // one frame from the start would make it negative, so it stops at 0.
    if (latest < zeroTime()) latest = zeroTime();
    return proposed.time > latest ? MarkerTime{latest, false} : proposed;
}

MarkerTime limitEndMarker(MarkerTime proposed, MarkerTime beginMarker, std::optional<RationalTime> duration,
                          RationalTime frame)
{
    // Infinity goes on, because a known duration below can still replace it; an indefinite or
    // invalid time is returned as it came.
    if (!proposed.isFinite() && !proposed.positiveInfinity) return proposed;
    MarkerTime limited = proposed;
    if (beginMarker.isFinite() && !limited.positiveInfinity && limited.time < beginMarker.time + frame)
        limited = {beginMarker.time + frame, false};
    // The duration is applied last, so it wins over the one-frame distance: with a begin of 595, a
    // frame of 10 and a duration of 600 units, the end is raised to 605 and then set to 600.
    if (duration && duration->isNumeric() && (limited.positiveInfinity || limited.time >= *duration))
        limited = {*duration, false};
    return limited;
}

std::optional<std::int64_t> storedStartTime(MarkerTime beginMarker)
{
    if (!beginMarker.isFinite()) return std::nullopt;
    // A time of 1/48 s is 12.5 units and is stored as 13.
    const RationalTime stored = beginMarker.time.convertScale(timescale, RoundingMethod::halfAwayFromZero);
    if (!stored.isNumeric()) return std::nullopt;
    return stored.value;
}

std::optional<std::int64_t> storedEndTime(MarkerTime endMarker, std::optional<RationalTime> duration)
{
    if (!duration || !duration->isNumeric() || !endMarker.isFinite()) return std::nullopt;
    // Compared before rounding, so 0 is written only for an end exactly at the duration, and
    // markerTimes() reads it back as the movie's end.
    if (endMarker.time == *duration) return 0;
    const std::optional<std::int64_t> stored = storedStartTime(endMarker);
    if (!stored) return std::nullopt;
    // 0 would read back as "to the end": an end this close to the start keeps one unit.
    return std::max<std::int64_t>(*stored, 1);
}

MarkerTimes markerTimes(std::optional<StoredRange> range, bool hasPlayer, RationalTime duration,
                        RationalTime startPlayTime)
{
    if (!range) return {{zeroTime(), false}, MarkerTime::infinity(), {zeroTime(), false}};
    MarkerTimes times;
    const RationalTime start(range->startTime, timescale);
    // A stored 0 is not a time, so trimmedRange() gets an indefinite end in its place.
    const RationalTime end = range->endTime != 0 ? RationalTime(range->endTime, timescale) : RationalTime::indefinite();
    if (hasPlayer && duration.isNumeric()) {
        // Where the movie shows: a stored range reversed or past the movie's end is not drawn so.
        const TimeRange shown = trimmedRange(start, end, duration);
        times.begin = {shown.start, false};
        times.end = {shown.end(), false};
    } else {
        // Without a known duration there is nothing to trim against, so the stored numbers are
        // shown as they are.
        times.begin = {start, false};
        if (range->endTime != 0)
            times.end = {end, false};
        else
            times.end = hasPlayer ? MarkerTime{duration, false} : MarkerTime::infinity();
    }
    times.play = {hasPlayer ? startPlayTime : zeroTime(), false};
    return times;
}

} // namespace corvane::TimelineRules
