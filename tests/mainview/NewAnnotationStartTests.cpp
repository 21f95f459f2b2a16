#include "Corvane/main-view/NewAnnotationStart.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// An annotation made in the trim mode lands on the trimmed movie where the player showed it, or at
// the trimmed movie's nearest end when the player was in a part the trim cuts away.
TEST(NewAnnotationStart, ThePlayersTimeGoesOntoTheTrimmedClock)
{
    const struct Case {
        const char* what;
        double playerSeconds;
        bool wholeMovieShown;
        std::int64_t trimStart, trimEnd; // 1/600 s
        double startSeconds;
    } cases[] = {
        {"outside the trim mode the player counts on the trimmed clock", 5, false, 2400, 0, 5},
        {"inside the kept part", 5, true, 2400, 0, 1},
        {"inside, trimmed at both ends", 5, true, 2400, 4800, 1},
        {"before the trim's start", 2, true, 2400, 4800, 0},
        {"after the trim's end: a second before it", 9, true, 2400, 4800, 3},
        {"a kept part shorter than a second", 9, true, 2400, 2700, 0},
        {"untrimmed", 6, true, 0, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RationalTime start = newAnnotationStart(RationalTime::fromSeconds(c.playerSeconds, 600), c.wholeMovieShown,
                                                      c.trimStart, c.trimEnd);
        EXPECT_EQ(start.seconds(), c.startSeconds);
    }
}

} // namespace
} // namespace corvane
