#pragma once

#include "platform/media/TimeRange.h"

#include <cstdint>

namespace corvane {

// How long the recorded cursor animates a click: it shrinks over the first half and grows back
// over the second.
inline constexpr RationalTime clickAnimationDuration{1, 2};

// A run of recorded frames with the same mouse buttons down; times relative to the first entry.
struct ClickRange {
    std::int64_t buttonState = 0;
    TimeRange range;

    bool operator==(const ClickRange&) const = default;
};

} // namespace corvane
