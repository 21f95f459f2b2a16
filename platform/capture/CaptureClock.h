#pragma once

#include "platform/media/RationalTime.h"

#include <cstdint>
#include <ctime>

namespace corvane {

// The one clock of a recording: frames, audio and key events are all stamped on the monotonic
// clock, in nanoseconds, so that their times can be compared without conversion.
inline constexpr std::int32_t captureClockTimeScale = 1'000'000'000;

inline RationalTime captureClockTime(const timespec& time)
{
    return RationalTime(static_cast<std::int64_t>(time.tv_sec) * captureClockTimeScale + time.tv_nsec,
                        captureClockTimeScale);
}

inline RationalTime captureClockNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return captureClockTime(now);
}

} // namespace corvane
