#include "CorvaneCore/composition/TrimPastMovieEnd.h"

#include "CorvaneCore/movies/TrimmedRange.h"

namespace corvane {
namespace {

// A start that has no time of its own stays as it is.
void shift(MediaTime& start, RationalTime offset)
{
    const RationalTime time = start.cmTime();
    if (!time.isNumeric()) return;
    const RationalTime moved = time + offset;
    if (moved.isNumeric()) start = {static_cast<double>(moved.value), moved.timeScale};
}

template <class List>
void shiftStarts(List& items, RationalTime offset)
{
    for (auto& item : items) shift(item.startTime, offset);
}

} // namespace

bool dropTrimPastMovieEnd(MovieAttributes& movie, std::optional<SnapshotAttributes>& snapshot, RationalTime duration)
{
    const RationalTime start = movie.startTime.cmTime();
    if (!startsPastMovieEnd(start, duration)) return false;
    shiftStarts(movie.effects, start);
    shiftStarts(movie.videoCommentAttributes.effects, start);
    shiftStarts(movie.subtitlesAttributes.subtitles, start);
    if (snapshot)
        for (AnnotationAttributes& annotation : snapshot->annotationsAttributes.annotations) shift(annotation.start, start);
    movie.startTime = MediaTime::zero();
    movie.endTime = MediaTime::zero();
    return true;
}

} // namespace corvane
