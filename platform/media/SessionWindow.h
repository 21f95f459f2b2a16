#pragma once

#include "platform/media/RationalTime.h"

#include <cstdint>
#include <optional>

namespace corvane {

// The source times of a writing session: samples are placed relative to its start, and nothing
// after its end is written.
struct SessionWindow {
    RationalTime start;                         // numeric once the session started
    RationalTime end = RationalTime::invalid(); // numeric once the session ended

    // time − start in units of 1/scale, to the nearest unit. Both times must be numeric.
    std::int64_t offset(RationalTime time, std::int32_t scale) const;
    // The end as an offset, none while the session is open.
    std::optional<std::int64_t> endOffset(std::int32_t scale) const;
};

} // namespace corvane
