#pragma once

// Deadlines that are themselves what a test checks (a quit within 2 s, a window that answers
// within 100 ms) hold as they are in the plain build. The sanitizers' build runs the same code
// several times slower, so there they are scaled by that slowdown. Waits for an event are no
// such deadline: a test waits for the event itself, generously.

#include <chrono>

namespace corvane::testing {

#ifdef CORVANE_SANITIZE
inline constexpr int sanitizerSlowdown = 3;
#else
inline constexpr int sanitizerSlowdown = 1;
#endif

// The deadline the build under test is held to.
constexpr std::chrono::milliseconds sanitizerScaled(std::chrono::milliseconds deadline)
{
    return deadline * sanitizerSlowdown;
}

} // namespace corvane::testing
