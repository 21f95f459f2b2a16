#include "Corvane/documents/LoadedSettings.h"

#include "Corvane/documents/RowStretches.h"
#include "platform/media/RationalTime.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane {
namespace {

enum class Mending { kept, mended, impossible };

MediaTime storedTime(const RationalTime& time) { return {static_cast<double>(time.value), time.timeScale}; }

// A time as stored, not before `earliest` once read again: a stored value is a double, which
// rounds a value beyond 2^53 to the nearest it holds.
MediaTime storedNotBefore(const RationalTime& time, const RationalTime& earliest)
{
    MediaTime stored = storedTime(time);
    if (stored.cmTime() < earliest) stored.value = std::nextafter(stored.value, HUGE_VAL);
    return stored;
}

// A segment from `start`, `duration` long: turned round when reversed, moved to `earliest` when
// it begins before it. Only a range that needs it is touched.
Mending mendRange(MediaTime& start, MediaTime& duration, RationalTime earliest)
{
    RationalTime begin = start.cmTime();
    RationalTime length = duration.cmTime();
    if (!begin.isNumeric() || !length.isNumeric()) return Mending::impossible;
    const RationalTime zero = RationalTime::zero();
    if (begin >= earliest && length >= zero) return Mending::kept;
    if (length < zero) {
        begin = begin + length;
        length = zero - length;
    }
    if (begin < earliest) begin = earliest;
    if (!begin.isNumeric() || !length.isNumeric()) return Mending::impossible; // beyond 64 bits once turned
    start = storedNotBefore(begin, earliest);
    duration = storedTime(length);
    return Mending::mended;
}

// A transition's length: below zero it is none.
Mending mendLength(MediaTime& length)
{
    const RationalTime time = length.cmTime();
    if (!time.isNumeric()) return Mending::impossible;
    if (time >= RationalTime::zero()) return Mending::kept;
    length = {0, length.timeScale};
    return Mending::mended;
}

Mending worseMending(Mending a, Mending b) { return static_cast<int>(a) > static_cast<int>(b) ? a : b; }

MediaTime& startOf(EffectAttributes& effect) { return effect.startTime; }
MediaTime& durationOf(EffectAttributes& effect) { return effect.duration; }
MediaTime& startOf(SubtitleAttributes& subtitle) { return subtitle.startTime; }
MediaTime& durationOf(SubtitleAttributes& subtitle) { return subtitle.duration; }
MediaTime& startOf(AnnotationAttributes& annotation) { return annotation.start; }
MediaTime& durationOf(AnnotationAttributes& annotation) { return annotation.duration; }

Mending mendLengths(EffectAttributes& effect)
{
    return worseMending(mendLength(effect.enterDuration), mendLength(effect.exitDuration));
}
Mending mendLengths(SubtitleAttributes&) { return Mending::kept; }
Mending mendLengths(AnnotationAttributes&) { return Mending::kept; }

// A segment of an effect row put in order lands where no other segment of the row covers it, so
// that the timeline shows it and a click reaches it: where it was put when that is free, else in
// the nearest free stretch of the row that holds it, the shorter segments placed first. Its log
// line says so.
template <class Segment>
void placeMovedSegments(std::vector<Segment>& segments, const std::vector<std::optional<std::size_t>>& movedLines,
                        RationalTime earliest, std::vector<std::string>& logLines)
{
    const auto endOf = [](Segment& segment) { return startOf(segment).cmTime() + durationOf(segment).cmTime(); };
    RowStretches taken(earliest);
    std::vector<std::size_t> moved;
    for (std::size_t index = 0; index < segments.size(); ++index) {
        if (movedLines[index]) moved.push_back(index);
        else taken.take(startOf(segments[index]).cmTime(), endOf(segments[index]));
    }
    std::ranges::stable_sort(moved, {}, [&](std::size_t index) { return durationOf(segments[index]).cmTime(); });
    for (const std::size_t index : moved) {
        Segment& segment = segments[index];
        const RationalTime start = startOf(segment).cmTime();
        const std::optional<RationalTime> free = taken.nearestFreeStart(start, durationOf(segment).cmTime());
        if (free && *free != start) {
            startOf(segment) = storedNotBefore(*free, earliest);
            logLines[*movedLines[index]] += ", and moved to a free place of its row: another segment covered it";
        }
        taken.take(startOf(segment).cmTime(), endOf(segment));
    }
}

// Whether a row's segments may overlap: subtitles and annotations may, effects of one row may not.
enum class Overlap { allowed, refused };

template <class Segment>
void mendSegments(std::vector<Segment>& segments, RationalTime earliest, std::string_view what, Overlap overlap,
                  SettingsLeftOut& leftOut)
{
    // For each segment kept whose range was put in order, its line of the log.
    std::vector<std::optional<std::size_t>> movedLines;
    bool anyMoved = false;
    std::size_t place = 0; // the segment's place in the file
    std::erase_if(segments, [&](Segment& segment) {
        const std::string name = std::string(what) + " " + std::to_string(place++);
        const Mending range = mendRange(startOf(segment), durationOf(segment), earliest);
        switch (worseMending(range, mendLengths(segment))) {
        case Mending::kept: break;
        case Mending::mended:
            ++leftOut.mendedTimes;
            leftOut.logLines.push_back(name + " put in order: its times were reversed or began before the movie");
            break;
        case Mending::impossible:
            ++leftOut.impossibleTimes;
            leftOut.logLines.push_back(name + " left out: a time of it is not a number a movie holds");
            return true;
        }
        movedLines.push_back(range == Mending::mended ? std::optional(leftOut.logLines.size() - 1) : std::nullopt);
        anyMoved = anyMoved || range == Mending::mended;
        return false;
    });
    if (anyMoved && overlap == Overlap::refused) placeMovedSegments(segments, movedLines, earliest, leftOut.logLines);
}

template <class Segment>
void mendSegments(SharedList<Segment>& segments, RationalTime earliest, std::string_view what, Overlap overlap,
                  SettingsLeftOut& leftOut)
{
    if (!segments.empty()) mendSegments(segments.edit(), earliest, what, overlap, leftOut);
}

// The trim range: a time that is no number, or before the movie, gives no trim at that end (an
// end of zero runs to the movie's end); a reversed range is turned round.
void mendTrimRange(MovieAttributes& movie, SettingsLeftOut& leftOut)
{
    const RationalTime zero = RationalTime::zero();
    RationalTime start = movie.startTime.cmTime();
    RationalTime end = movie.endTime.cmTime();
    bool mended = false;
    if (!start.isNumeric() || start < zero) {
        start = RationalTime(0, start.isNumeric() ? start.timeScale : 1);
        mended = true;
    }
    if (!end.isNumeric() || end < zero) {
        end = RationalTime(0, end.isNumeric() ? end.timeScale : 1);
        mended = true;
    }
    if (end != zero && end < start) {
        std::swap(start, end);
        mended = true;
    }
    if (!mended) return;
    movie.startTime = storedTime(start);
    movie.endTime = storedTime(end);
    ++leftOut.mendedTimes;
    leftOut.logLines.emplace_back("trim range put in order: it was reversed or began before the movie");
}

// The timed items count from the trim's start (the editor moves them so when a trim is left), so
// the untrimmed movie begins at minus the trim's start on their clock: that far before zero is
// where they may begin. The trim's start is taken in 1/600 s, as the editor moves them by it.
RationalTime untrimmedBeginning(const MovieAttributes* movie)
{
    if (!movie) return RationalTime::zero();
    const RationalTime start = movie->startTime.cmTime();
    const RationalTime inEditorUnits = start.convertScale(600);
    return RationalTime::zero() - (inEditorUnits.isNumeric() ? inEditorUnits : start);
}

} // namespace

SettingsLeftOut mendSegmentTimes(SnapshotSettings& settings)
{
    SettingsLeftOut leftOut;
    MovieAttributes* movie = settings.movieAttributes ? &*settings.movieAttributes : nullptr;
    if (movie) mendTrimRange(*movie, leftOut); // first: the items' earliest start follows from it
    const RationalTime earliest = untrimmedBeginning(movie);
    if (settings.snapshotAttributes)
        mendSegments(settings.snapshotAttributes->annotationsAttributes.annotations, earliest, "annotation",
                     Overlap::allowed, leftOut);
    if (movie) {
        mendSegments(movie->effects, earliest, "movie effect", Overlap::refused, leftOut);
        mendSegments(movie->videoCommentAttributes.effects, earliest, "camera effect", Overlap::refused, leftOut);
        mendSegments(movie->subtitlesAttributes.subtitles, earliest, "subtitle", Overlap::allowed, leftOut);
    }
    return leftOut;
}

} // namespace corvane
