#pragma once

#include "platform/media/RationalTime.h"

#include <cstdint>

namespace corvane {

// Where an annotation made at the player's time starts. A movie's annotations count on the
// trimmed movie's clock, and so does the player outside the trim mode; in it the player shows the
// whole movie, and its time is taken onto the trimmed clock. One made at a time the trim cuts away
// starts at the trimmed movie's nearest end instead (a second before an end that is set), so that
// it is seen and can be reached. `trimStart` and `trimEnd` in 1/600 s, an end of 0 being the
// movie's.
RationalTime newAnnotationStart(RationalTime playerTime, bool wholeMovieShown, std::int64_t trimStart, std::int64_t trimEnd);

} // namespace corvane
