#include "Corvane/documents/LoadedSettings.h"

#include "platform/media/RationalTime.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane {
namespace {

enum class Mending { kept, mended, impossible };

MediaTime storedTime(const RationalTime& time) { return {static_cast<double>(time.value), time.timeScale}; }

// A segment from `start`, `duration` long: turned round when reversed, moved to the movie's start
// when it begins before it. Only a range that needs it is touched.
Mending mendRange(MediaTime& start, MediaTime& duration)
{
    RationalTime begin = start.cmTime();
    RationalTime length = duration.cmTime();
    if (!begin.isNumeric() || !length.isNumeric()) return Mending::impossible;
    const RationalTime zero = RationalTime::zero();
    if (begin >= zero && length >= zero) return Mending::kept;
    if (length < zero) {
        begin = begin + length;
        length = zero - length;
    }
    if (begin < zero) begin = RationalTime(0, begin.timeScale);
    if (!begin.isNumeric() || !length.isNumeric()) return Mending::impossible; // beyond 64 bits once turned
    start = storedTime(begin);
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

Mending mendTimes(EffectAttributes& effect)
{
    return worseMending(mendRange(effect.startTime, effect.duration),
                 worseMending(mendLength(effect.enterDuration), mendLength(effect.exitDuration)));
}

Mending mendTimes(SubtitleAttributes& subtitle) { return mendRange(subtitle.startTime, subtitle.duration); }

Mending mendTimes(AnnotationAttributes& annotation) { return mendRange(annotation.start, annotation.duration); }

template <class Segment>
void mendSegments(std::vector<Segment>& segments, std::string_view what, SettingsLeftOut& leftOut)
{
    std::size_t place = 0; // the segment's place in the file
    std::erase_if(segments, [&](Segment& segment) {
        const std::string name = std::string(what) + " " + std::to_string(place++);
        switch (mendTimes(segment)) {
        case Mending::kept: return false;
        case Mending::mended:
            ++leftOut.mendedTimes;
            leftOut.logLines.push_back(name + " put in order: its times were reversed or began before the movie");
            return false;
        case Mending::impossible:
            ++leftOut.impossibleTimes;
            leftOut.logLines.push_back(name + " left out: a time of it is not a number a movie holds");
            return true;
        }
        return false;
    });
}

template <class Segment>
void mendSegments(SharedList<Segment>& segments, std::string_view what, SettingsLeftOut& leftOut)
{
    if (!segments.empty()) mendSegments(segments.edit(), what, leftOut);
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

} // namespace

SettingsLeftOut mendSegmentTimes(SnapshotSettings& settings)
{
    SettingsLeftOut leftOut;
    if (settings.snapshotAttributes)
        mendSegments(settings.snapshotAttributes->annotationsAttributes.annotations, "annotation", leftOut);
    if (settings.movieAttributes) {
        MovieAttributes& movie = *settings.movieAttributes;
        mendSegments(movie.effects, "movie effect", leftOut);
        mendSegments(movie.videoCommentAttributes.effects, "camera effect", leftOut);
        mendSegments(movie.subtitlesAttributes.subtitles, "subtitle", leftOut);
        mendTrimRange(movie, leftOut);
    }
    return leftOut;
}

} // namespace corvane
