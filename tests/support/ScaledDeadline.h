#pragma once

// A deadline that is itself the behaviour under test (a program ends within 2 s of SIGTERM, a
// window never freezes for more than 100 ms) holds as it is in the plain build. The sanitizers
// slow every step several times over, so in their build it is stretched by that much.

#include <chrono>

namespace corvane::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr int sanitizerSlowdown = 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr int sanitizerSlowdown = 4;
#else
inline constexpr int sanitizerSlowdown = 1;
#endif
#else
inline constexpr int sanitizerSlowdown = 1;
#endif

constexpr std::chrono::milliseconds scaledDeadline(std::chrono::milliseconds deadline)
{
    return deadline * sanitizerSlowdown;
}

} // namespace corvane::testing
