#pragma once

#include "platform/media/TimeRange.h"

#include <algorithm>
#include <utility>

namespace corvane {

// The part of a movie `duration` long that a trim from `start` to `end` keeps, as the player, the
// export and the timeline's markers show it. An end that is zero, indefinite or before the movie
// runs to the movie's end; both ends are clamped into the movie and put in order, so a stored
// range that is reversed, or reaches past a movie shorter than it was, still shows. A trim that
// keeps nothing (it lies wholly past the movie's end) keeps the whole movie. The empty range when
// the duration is not known.
inline TimeRange trimmedRange(RationalTime start, RationalTime end, RationalTime duration)
{
    const RationalTime zero = RationalTime::zero();
    if (!duration.isNumeric() || duration < zero) return TimeRange::zero();
    RationalTime from = start.isNumeric() ? std::clamp(start, zero, duration) : zero;
    RationalTime to = end.isNumeric() && end > zero ? std::min(end, duration) : duration;
    if (to < from) std::swap(from, to);
    if (from == to) return TimeRange::fromStartEnd(zero, duration);
    return TimeRange::fromStartEnd(from, to);
}

// Whether a trim from `start` keeps nothing of a movie `duration` long: it begins at or past the
// movie's end. trimmedRange() then keeps the whole movie.
inline bool startsPastMovieEnd(RationalTime start, RationalTime duration)
{
    const RationalTime zero = RationalTime::zero();
    return duration.isNumeric() && duration > zero && start.isNumeric() && start > zero && start >= duration;
}

} // namespace corvane
