#include "Corvane/settings/SettingsTime.h"

#include <cmath>

namespace corvane {
namespace {

// The value truncated toward zero, when that fits 64 bits.
std::optional<std::int64_t> wholeValue(double value)
{
    // 2^63 is exact as a double; every double strictly inside ±2^63 truncates into 64 bits.
    constexpr double limit = 9223372036854775808.0;
    const double whole = std::trunc(value);
    if (!std::isfinite(whole) || whole >= limit || whole < -limit) return std::nullopt;
    return static_cast<std::int64_t>(whole);
}

} // namespace

RationalTime settingsTime(const MediaTime& time)
{
    const std::int32_t scale = time.timeScale > 0 ? time.timeScale : 1;
    return {wholeValue(time.value).value_or(0), scale};
}

std::optional<RationalTime> faithfulSettingsTime(const MediaTime& time)
{
    if (time.timeScale <= 0) return std::nullopt;
    const std::optional<std::int64_t> whole = wholeValue(time.value);
    if (!whole) return std::nullopt;
    return RationalTime(*whole, time.timeScale);
}

MediaTime modelTime(const RationalTime& time)
{
    if (!time.isNumeric()) return MediaTime::zero();
    return {static_cast<double>(time.value), time.timeScale};
}

} // namespace corvane
