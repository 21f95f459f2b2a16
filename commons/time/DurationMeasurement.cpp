#include "commons/time/DurationMeasurement.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace wren {
namespace {

// The shortest decimal text that reads back as the same double. Whole numbers keep a ".0" so
// that they read as floating point; very small and very large magnitudes use an exponent.
std::string shortestText(double number)
{
    if (std::isnan(number)) return "nan";
    if (std::isinf(number)) return number < 0 ? "-inf" : "inf";

    constexpr double fixedLower = 1e-4;
    constexpr double fixedUpper = 9007199254740992.0; // 2^53: above it whole numbers lose digits
    const double magnitude = std::fabs(number);
    const bool fixed = magnitude == 0.0 || (magnitude >= fixedLower && magnitude < fixedUpper);

    char buffer[64];
    const auto format = fixed ? std::chars_format::fixed : std::chars_format::scientific;
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number, format);
    if (result.ec != std::errc{}) return "nan";
    std::string text(buffer, result.ptr);
    if (fixed && text.find('.') == std::string::npos) text += ".0";
    return text;
}

} // namespace

DurationMeasurement DurationMeasurement::fromNanoseconds(std::uint64_t nanoseconds, DurationUnit unit)
{
    return {static_cast<double>(nanoseconds) / nanosecondsPerUnit(unit), unit};
}

std::string DurationMeasurement::text() const
{
    return shortestText(value) + " " + std::string(durationUnitSymbol(unit));
}

} // namespace wren
