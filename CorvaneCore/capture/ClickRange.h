#pragma once

#include "platform/media/TimeRange.h"

#include <cstdint>

namespace corvane {

// A run of recorded frames with the same mouse buttons down; times relative to the first entry.
struct ClickRange {
    std::int64_t buttonState = 0;
    TimeRange range;

    bool operator==(const ClickRange&) const = default;
};

} // namespace corvane
