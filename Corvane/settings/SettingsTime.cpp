#include "Corvane/settings/SettingsTime.h"

#include <cmath>

namespace corvane {

RationalTime settingsTime(const MediaTime& time)
{
    const std::int32_t scale = time.timeScale > 0 ? time.timeScale : 1;
    // 2^63 is exact as a double; every double strictly inside ±2^63 truncates into 64 bits.
    constexpr double limit = 9223372036854775808.0;
    const double whole = std::trunc(time.value);
    if (!std::isfinite(whole) || whole >= limit || whole < -limit) return {0, scale};
    return {static_cast<std::int64_t>(whole), scale};
}

MediaTime modelTime(const RationalTime& time)
{
    if (!time.isNumeric()) return MediaTime::zero();
    return {static_cast<double>(time.value), time.timeScale};
}

} // namespace corvane
