/*
 * Moves a time on the whole movie's clock to the trimmed one, never below zero.
 */
#include "Corvane/main-view/NewAnnotationStart.h"

#include <algorithm>

namespace corvane {

RationalTime newAnnotationStart(RationalTime playerTime, bool wholeMovieShown, std::int64_t trimStart, std::int64_t trimEnd)
{
    if (!wholeMovieShown) return playerTime;
    RationalTime start = std::max(playerTime - RationalTime(trimStart, 600), RationalTime::zero());
    if (trimEnd != 0) {
        // A trim of 600 to 3000 gives 1800, three seconds; one under a second long gives zero.
        const RationalTime lastSecond(std::max<std::int64_t>(trimEnd - trimStart - 600, 0), 600);
        start = std::min(start, lastSecond);
    }
    return start;
}

} // namespace corvane
