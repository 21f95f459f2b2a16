#include "CorvaneCore/imaging/GradientKernelInputs.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvane {

std::optional<GradientStopTable> gradientStopTable(const std::vector<double>& stops,
                                                   const std::vector<RgbaColor>& colors)
{
    if (stops.size() != colors.size()) return std::nullopt;
    GradientStopTable table;
    const std::size_t count = std::min<std::size_t>(stops.size(), GradientStopTable::maximumRecords);
    for (std::size_t i = 0; i < count; ++i) {
        float* record = table.records.data() + i * GradientStopTable::recordFloats;
        record[0] = static_cast<float>(stops[i]);
        record[1] = static_cast<float>(colors[i].red);
        record[2] = static_cast<float>(colors[i].green);
        record[3] = static_cast<float>(colors[i].blue);
        record[4] = static_cast<float>(colors[i].alpha);
    }
    table.recordCount = static_cast<float>(count);
    return table;
}

GradientMatrix gradientRotationMatrix(const ImagePoint& center, double angle)
{
    const auto cx = static_cast<float>(center.x);
    const auto cy = static_cast<float>(center.y);
    const auto a = static_cast<float>(angle);
    const float s = std::sin(a);
    const float k = std::cos(a);
    // T(c) · R · T(−c), with R of columns (k, −s, 0) and (s, k, 0).
    return {k, -s, 0, s, k, 0, cx - cx * k - cy * s, cy + cx * s - cy * k, 1};
}

double linearGradientLength(const ImageRect& extent, double angle)
{
    if (extent.isEmpty() || extent.isInfinite() || !std::isfinite(angle)) return 0;
    // The chord leaves through the pair of sides it reaches first. Measured this way rather than
    // by crossing the edges, a chord that ends exactly in a corner (45 degrees on a square) keeps
    // its length.
    constexpr double unbounded = std::numeric_limits<double>::infinity();
    const double cosine = std::abs(std::cos(angle));
    const double sine = std::abs(std::sin(angle));
    const double throughSides = cosine > 0 ? extent.width / cosine : unbounded;
    const double throughTopAndBottom = sine > 0 ? extent.height / sine : unbounded;
    return std::min(throughSides, throughTopAndBottom);
}

} // namespace corvane
