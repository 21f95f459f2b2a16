/*
 * Fits a render size into the preset's box with one common scale factor, then rounds each side
 * down to an even number.
 */
#include "platform/media/ExportPreset.h"

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

// 5 gives 4, and 1.5 gives 2 because of the lower limit.
int evenDown(double side) { return std::max(2, int(std::floor(side / 2)) * 2); }

} // namespace

QSize exportVideoSize(ExportPreset preset, MediaSize renderSize)
{
    const double width = renderSize.width;
    const double height = renderSize.height;
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1) return {};
    double longSide = 0;
    double shortSide = 0;
    switch (preset) {
    case ExportPreset::preset1280x720: longSide = 1280, shortSide = 720; break;
    case ExportPreset::preset1920x1080: longSide = 1920, shortSide = 1080; break;
    case ExportPreset::highestQuality: longSide = width, shortSide = height; break;
    }
    const bool portrait = height > width;
    const double boxWidth = portrait ? std::min(longSide, shortSide) : std::max(longSide, shortSide);
    const double boxHeight = portrait ? std::max(longSide, shortSide) : std::min(longSide, shortSide);
    // The tighter side decides, and 1.0 prevents enlarging: 1440 × 1080 in the 1280 × 720 box
    // scales by 2/3 to 960 × 720. A square uses the landscape box, so 2000 × 2000 becomes 720 ×
    // 720.
    const double scale = std::min({1.0, boxWidth / width, boxHeight / height});
    // A side that rounding left a hair short of a whole number still counts as that number.
    return {evenDown(width * scale + 1e-9), evenDown(height * scale + 1e-9)};
}

} // namespace corvane
