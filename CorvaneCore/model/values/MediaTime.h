#pragma once

#include "CorvaneCore/model/coding/StoredAlike.h"
#include "CorvaneCore/model/coding/ValueCoding.h"
#include "platform/media/RationalTime.h"

#include <cstdint>

namespace corvane {

// A time or duration of the model: `value` units of 1/`timeScale` seconds. The value is real so
// that stored fractions survive; the media time drops them.
struct MediaTime {
    double value = 0;
    std::int32_t timeScale = 1;

    static const MediaTime& zero(); // 0 over 1

    // The value truncated toward zero over the same time scale. A value that is not finite or
    // does not fit 64 bits, or a time scale of zero or less, gives the invalid time.
    RationalTime cmTime() const;
    // The seconds of cmTime(): 1.5 over 1 is 1.0 s; NaN when cmTime() is invalid.
    double seconds() const;

    bool operator==(const MediaTime&) const = default;
};

// `value` is required; `timeScale` is optional (1) and must be above 0.
DecodeStatus decodeValue(const Json& json, MediaTime& value);
Encoded encodeValue(const MediaTime& value);
// Field by field, as encodeValue writes them (StoredAlike.h).
bool storedAlike(const MediaTime& one, const MediaTime& other);

} // namespace corvane
