/*
 * Picks an export preset by exact render size and does the arithmetic between file length and bit
 * rate. One function estimates bytes from duration, frame rate and shorter picture side; the other
 * spreads a byte length over a duration as bits per second. Both return nullopt when no usable
 * number results.
 */
#include "CorvaneCore/composition/MovieExportSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvane {
namespace {

constexpr std::int64_t bytesPerMegabit = 125'000;

// Whether a finite double, truncated, fits a signed 64-bit integer.
bool fitsInt64(double value)
{
    // The upper bound is 2^63 itself, which no longer fits, hence the strict comparison.
    return std::isfinite(value) && value >= -9.2233720368547748e18 && value < 9.2233720368547758e18;
}

} // namespace

ExportPreset exportSessionPreset(wren::Size size)
{
    if (size.width == 1280 && size.height == 720) return ExportPreset::preset1280x720;
    if (size.width == 1920 && size.height == 1080) return ExportPreset::preset1920x1080;
    return ExportPreset::highestQuality;
}

std::optional<std::int64_t> estimatedMPEG4FileLength(double duration, double frameRate, MediaSize renderSize)
{
    if (!std::isfinite(duration) || duration < 0 || !std::isfinite(frameRate) || frameRate <= 0) return std::nullopt;
    const double shorterSide = std::min(renderSize.width, renderSize.height);
    const double sideFactor = shorterSide / 720;
    // Doubling the frame rate costs 1.5 times the bits: 1280x720 needs 5 megabits per second at
    // 30, 7.5 at 60.
    const double rateFactor = std::pow(1.5, std::log2(frameRate / 30));
    const double megabitsPerSecond = sideFactor * sideFactor * rateFactor * 5;
    // Ten seconds at 5 give 50 megabits, or 6,250,000 bytes; less than one megabit becomes 0, for
    // which videoBitRateTarget() has no target.
    const double megabits = std::trunc(duration * megabitsPerSecond);
    if (!fitsInt64(megabits)) return std::nullopt;
    const auto whole = static_cast<std::int64_t>(megabits);
    if (whole > std::numeric_limits<std::int64_t>::max() / bytesPerMegabit ||
        whole < std::numeric_limits<std::int64_t>::min() / bytesPerMegabit)
        return std::nullopt;
    return whole * bytesPerMegabit;
}

std::optional<std::int64_t> videoBitRateTarget(std::optional<std::int64_t> fileLength, double duration)
{
    if (!fileLength || !std::isfinite(duration) || duration <= 0) return std::nullopt;
    const double bitsPerSecond = double(*fileLength) * 8 / duration;
    if (!fitsInt64(bitsPerSecond) || bitsPerSecond < 1) return std::nullopt;
    return static_cast<std::int64_t>(bitsPerSecond);
}

} // namespace corvane
