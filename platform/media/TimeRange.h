#pragma once

#include "platform/media/RationalTime.h"

namespace corvane {

// A span of media time from `start`, `duration` long. A range is valid when both times are
// numeric and the duration is not negative; the invalid range has two invalid times.
struct TimeRange {
    RationalTime start = RationalTime::zero();
    RationalTime duration = RationalTime::zero();

    // The empty range at time zero.
    static constexpr TimeRange zero() { return {}; }
    static constexpr TimeRange invalid() { return {RationalTime::invalid(), RationalTime::invalid()}; }
    // The range from `start` up to (not including) `end`.
    static TimeRange fromStartEnd(const RationalTime& start, const RationalTime& end) { return {start, end - start}; }

    bool isValid() const { return start.isNumeric() && duration.isNumeric() && duration >= RationalTime::zero(); }
    bool isEmpty() const { return isValid() && duration == RationalTime::zero(); }
    RationalTime end() const { return start + duration; }
    // start ≤ time < end: an empty range contains nothing, nor does an invalid one.
    bool contains(const RationalTime& time) const
    {
        return isValid() && time.isNumeric() && start <= time && time < end();
    }

    bool operator==(const TimeRange&) const = default;
};

} // namespace corvane
