#pragma once

// What the gradient kernels receive besides the geometry: the colour stops packed into a fixed
// table, the rotation that brings the gradient direction onto the x axis, and the length over
// which a linear gradient spreads its stops.

#include "platform/graphics/GraphicsGeometry.h"
#include "platform/graphics/RgbaColor.h"

#include <array>
#include <optional>
#include <vector>

namespace corvane {

// Twenty records of five floats (location, red, green, blue, alpha), back to back; the records
// past the record count are zero.
struct GradientStopTable {
    static constexpr int maximumRecords = 20;
    static constexpr int recordFloats = 5;

    std::array<float, maximumRecords * recordFloats> records{};
    // How many records are in use, 0 to 20; the kernels receive it as a float.
    float recordCount = 0;

    bool operator==(const GradientStopTable&) const = default;
};
static_assert(sizeof(GradientStopTable::records) == 400);

// A 3 × 3 matrix written column after column.
using GradientMatrix = std::array<float, 9>;
static_assert(sizeof(GradientMatrix) == 36);

// The stops and colours paired by index, in the order given (neither sorted nor clamped), the
// first twenty only; none when the two lists differ in length.
std::optional<GradientStopTable> gradientStopTable(const std::vector<double>& stops,
                                                   const std::vector<RgbaColor>& colors);

// The turn by −angle about the centre, in single precision: applied to (x, y, 1) it brings the
// direction of the angle onto the positive x axis through the centre.
GradientMatrix gradientRotationMatrix(const ImagePoint& center, double angle);

// The chord of the extent through its centre along the angle (a direction and its opposite give
// the same length); 0 for an extent without area or an angle that is not finite.
double linearGradientLength(const ImageRect& extent, double angle);

} // namespace corvane
