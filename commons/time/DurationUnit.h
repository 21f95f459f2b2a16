#pragma once

#include <cstdint>
#include <string_view>

namespace wren {

// Units in which a stopwatch reports a duration.
enum class DurationUnit : std::uint8_t { nanoseconds, microseconds, milliseconds, seconds, minutes, hours };

constexpr std::string_view durationUnitSymbol(DurationUnit unit)
{
    switch (unit) {
    case DurationUnit::nanoseconds: return "ns";
    case DurationUnit::microseconds: return "µs";
    case DurationUnit::milliseconds: return "ms";
    case DurationUnit::seconds: return "s";
    case DurationUnit::minutes: return "min";
    case DurationUnit::hours: return "h";
    }
    return "";
}

// Whole nanoseconds in one unit; every value is exact in a double, so dividing by it rounds once.
constexpr double nanosecondsPerUnit(DurationUnit unit)
{
    switch (unit) {
    case DurationUnit::nanoseconds: return 1.0;
    case DurationUnit::microseconds: return 1e3;
    case DurationUnit::milliseconds: return 1e6;
    case DurationUnit::seconds: return 1e9;
    case DurationUnit::minutes: return 60e9;
    case DurationUnit::hours: return 3600e9;
    }
    return 1.0;
}

} // namespace wren
