/*
 * Turns a canvas point into a position t along the colour stops, then t into a premultiplied
 * colour. The three kernels differ only in how they get t: distance along the turned x axis,
 * distance from a centre, or angle around it. All of them end in gradientColor, which walks the
 * stop table. The functions keep no state, so pixels can be painted in any order.
 */
#include "CorvaneCore/imaging/GradientKernels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvane {

namespace {

// Clamps before multiplying, so no colour component can exceed the alpha in the result.
KernelColor premultiplied(float red, float green, float blue, float alpha)
{
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    const auto component = [a](float value) { return std::clamp(value, 0.0f, 1.0f) * a; };
    return {component(red), component(green), component(blue), a};
}

KernelColor recordColor(const float* record)
{
    return premultiplied(record[1], record[2], record[3], record[4]);
}

// The x of the point turned by the matrix (columns x, y, z).
float rotatedX(const GradientMatrix& m, const ImagePoint& p)
{
    const auto x = static_cast<float>(p.x), y = static_cast<float>(p.y);
    return m[0] * x + m[3] * y + m[6];
}

float rotatedY(const GradientMatrix& m, const ImagePoint& p)
{
    const auto x = static_cast<float>(p.x), y = static_cast<float>(p.y);
    return m[1] * x + m[4] * y + m[7];
}

} // namespace

KernelColor gradientColor(const GradientStopTable& table, float recordCount, float t)
{
    // Limits the count to the table's capacity, since the loop below indexes records by it.
    const int count = static_cast<int>(std::clamp(recordCount, 0.0f, static_cast<float>(GradientStopTable::maximumRecords)));
    if (count == 0) return {};
    constexpr int width = GradientStopTable::recordFloats;
    const float* records = table.records.data();
    // NaN positions take the first colour too.
    if (!(t > records[0])) return recordColor(records);
    // Finds the first stop beyond t and mixes it with the one before. With stops 0.2 and 0.6, t =
    // 0.3 gives f = 0.25. Two stops at one location make a hard edge: a t exactly there passes
    // both, so the later colour starts at that point. The search relies on ascending locations, as
    // the table is not sorted.
    for (int i = 1; i < count; ++i) {
        const float* next = records + i * width;
        if (t >= next[0]) continue;
        const float* previous = next - width;
        const float span = next[0] - previous[0];
        const float f = span > 0 ? std::clamp((t - previous[0]) / span, 0.0f, 1.0f) : 1.0f;
        const auto mix = [&](int k) { return previous[k] + (next[k] - previous[k]) * f; };
        return premultiplied(mix(1), mix(2), mix(3), mix(4));
    }
    return recordColor(records + (count - 1) * width);
}

KernelColor linearGradient(const LinearGradientArguments& arguments, const ImagePoint& point)
{
    const float centerX = arguments.extent[0] + arguments.extent[2] / 2;
    // The matrix must turn about the extent's centre: that point then stays in place, and
    // subtracting it leaves a signed distance along the gradient.
    const float along = rotatedX(arguments.matrix, point) - centerX;
    // The centre lies at 0.5: with length 100, a point 25 further along gets 0.75. Without a
    // length the whole area takes the colour at 0.5.
    const float t = arguments.gradientLength > 0 ? along / arguments.gradientLength + 0.5f : 0.5f;
    return gradientColor(arguments.stopTable, arguments.recordCount, t);
}

KernelColor radialGradient(const RadialGradientArguments& arguments, const ImagePoint& point)
{
    const float distance = std::hypot(static_cast<float>(point.x) - arguments.center[0],
                                      static_cast<float>(point.y) - arguments.center[1]);
    // With a radius of 0 the centre itself keeps t = 0 and so the first colour.
    float t = 0;
    if (arguments.radius > 0) t = distance / arguments.radius;
    else if (distance > 0) t = HUGE_VALF; // a circle of no radius: everything lies past it
    return gradientColor(arguments.stopTable, arguments.recordCount, t);
}

KernelColor conicGradient(const ConicGradientArguments& arguments, const ImagePoint& point)
{
    constexpr float turn = 2 * std::numbers::pi_v<float>;
    float angle = std::atan2(rotatedY(arguments.matrix, point) - arguments.center[1],
                             rotatedX(arguments.matrix, point) - arguments.center[0]);
    // atan2 gives −π to π, while the stops need one growing turn: −π/2 becomes 3π/2, which is t =
    // 0.75. The start angle takes effect through the matrix alone.
    if (angle < 0) angle += turn;
    return gradientColor(arguments.stopTable, arguments.recordCount, angle / turn);
}

} // namespace corvane
