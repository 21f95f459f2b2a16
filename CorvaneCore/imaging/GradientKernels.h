#pragma once

// The three gradient kernels. Each paints one pixel from its canvas point and the arguments of
// its generator, given in the order the generator hands them over. Colours between two stops
// are mixed linearly on straight components and premultiplied afterwards; before the first stop the first colour holds and
// after the last the last one; a table without records paints transparent.

#include "CorvaneCore/imaging/GradientKernelInputs.h"
#include "platform/graphics/KernelImage.h"

#include <array>

namespace corvane {

// A rectangle as the vector x, y, width, height; a point as x, y.
using KernelRect = std::array<float, 4>;
using KernelPoint = std::array<float, 2>;

struct LinearGradientArguments {
    KernelRect extent{};
    float angle = 0;
    float recordCount = 0;
    GradientStopTable stopTable;
    GradientMatrix matrix{};
    float gradientLength = 0;
};

struct RadialGradientArguments {
    KernelRect extent{};
    KernelPoint center{};
    float radius = 0;
    float recordCount = 0;
    GradientStopTable stopTable;
};

struct ConicGradientArguments {
    KernelRect extent{};
    KernelPoint center{};
    float startAngle = 0;
    float radius = 0;
    float recordCount = 0;
    GradientStopTable stopTable;
    GradientMatrix matrix{};
};

// The colour of the position t along the stops.
KernelColor gradientColor(const GradientStopTable& table, float recordCount, float t);

// Position along the direction, the stops spread over the gradient length around the centre.
KernelColor linearGradient(const LinearGradientArguments& arguments, const ImagePoint& point);
// Distance from the centre relative to the radius.
KernelColor radialGradient(const RadialGradientArguments& arguments, const ImagePoint& point);
// Angle around the centre, counter-clockwise from the start angle, as a fraction of a turn.
KernelColor conicGradient(const ConicGradientArguments& arguments, const ImagePoint& point);

} // namespace corvane
