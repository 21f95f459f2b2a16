#pragma once

#include <compare>
#include <cstdint>
#include <optional>

namespace wren {

// The process-wide threshold of the logger; entries pass when the level is at or above theirs.
enum class LogLevel : std::uint8_t {
    none = 0,
    severe = 1,
    error = 2,
    warning = 3,
    notice = 4,
    info = 5,
    debug = 6,
    all = 7,
};

constexpr std::optional<LogLevel> logLevelFromRawValue(int rawValue)
{
    if (rawValue < 0 || rawValue > 7) return std::nullopt;
    return static_cast<LogLevel>(rawValue);
}

constexpr std::strong_ordering operator<=>(LogLevel lhs, LogLevel rhs)
{
    return static_cast<std::uint8_t>(lhs) <=> static_cast<std::uint8_t>(rhs);
}

} // namespace wren
