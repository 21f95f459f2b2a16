#pragma once

#include "commons/time/DurationUnit.h"

#include <cstdint>
#include <string>

namespace wren {

// A number of some duration unit, as a stopwatch reports it.
struct DurationMeasurement {
    double value = 0.0;
    DurationUnit unit = DurationUnit::nanoseconds;

    static DurationMeasurement fromNanoseconds(std::uint64_t nanoseconds, DurationUnit unit);

    // "<number> <symbol>", the number in its shortest round-trip form ("0.0 ns", "1.5 s").
    std::string text() const;

    bool operator==(const DurationMeasurement&) const = default;
};

} // namespace wren
