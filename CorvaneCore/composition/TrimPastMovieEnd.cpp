#include "CorvaneCore/composition/TrimPastMovieEnd.h"

#include "CorvaneCore/model/movie/TimedItemsShift.h"
#include "CorvaneCore/movies/TrimmedRange.h"

namespace corvane {

bool dropTrimPastMovieEnd(MovieAttributes& movie, std::optional<SnapshotAttributes>& snapshot, RationalTime duration)
{
    // The trim's start as the editor reads it, so that the items land where the editor shows them.
    const RationalTime start = trimTime(movie.startTime);
    if (!startsPastMovieEnd(start, duration)) return false;
    shiftTimedItems(&movie, snapshot ? &*snapshot : nullptr, start);
    movie.startTime = MediaTime::zero();
    movie.endTime = MediaTime::zero();
    return true;
}

} // namespace corvane
