#pragma once

#include "platform/media/RationalTime.h"
#include "platform/media/TimeRange.h"

namespace corvane::testing {

// Times in seconds on the movie time scale, halves and quarters included.
inline RationalTime at(double seconds)
{
    return RationalTime::fromSeconds(seconds, 600);
}

inline TimeRange span(double start, double duration)
{
    return {at(start), at(duration)};
}

} // namespace corvane::testing
