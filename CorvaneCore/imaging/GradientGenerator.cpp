/*
 * Builds gradient images in two steps: kernelArguments() packs stops, colours and geometry into a
 * block of arguments, and outputImage() wraps that block in an image painted row by row. If the
 * stop table cannot be made, both give nothing. Radial and conic images run their kernel for each
 * pixel, while the linear one reads colours from a table built up front. The painters hold copies,
 * so later changes to a generator do not reach an image already made.
 */
#include "CorvaneCore/imaging/GradientGenerator.h"

#include "CorvaneCore/imaging/KernelFilter.h"
#include "platform/graphics/KernelImage.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace corvane {

namespace {

KernelRect kernelRect(const ImageRect& rect)
{
    return {static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
            static_cast<float>(rect.height)};
}

KernelPoint kernelPoint(const ImagePoint& point)
{
    return {static_cast<float>(point.x), static_cast<float>(point.y)};
}

// The kernel painted lazily at the centre of every pixel of the extent. The kernel is a template
// argument so that each pixel calls it directly; the image keeps its own copy of the arguments.
template <auto kernel, class Arguments>
GraphicsImage painted(const ImageRect& extent, const Arguments& arguments)
{
    return rowKernelImage(extent, [arguments](int x, int y, int count, float* rgba) {
        fillRowByPoints([&](const ImagePoint& point) { return kernel(arguments, point); }, x, y, count, rgba);
    });
}

// A linear gradient changes along one direction only: its colours are looked up in a table
// sampled finely along the gradient (several entries a pixel of its length), so a pixel costs a
// multiply-add and a copy. The position along it is computed as the kernel computes it.
GraphicsImage paintedLinear(const ImageRect& extent, const LinearGradientArguments& arguments)
{
    const GradientStopTable& stops = arguments.stopTable;
    const auto records = static_cast<int>(arguments.recordCount);
    // The first float of each record is its position; with no records the range falls back to
    // 0...1 and the array is not read here.
    const float first = records > 0 ? stops.records[0] : 0.0f;
    const float last = records > 0 ? stops.records[(records - 1) * GradientStopTable::recordFloats] : 1.0f;
    // Positions outside the stops take the end colours; the table spans the stops and 0...1.
    const float low = std::min(0.0f, first), high = std::max(1.0f, last);
    // Four entries for each pixel of length when the range is 0...1: a length of 1000 gives 4000
    // entries, while 20 gives 80, raised to 256. The upper bound of 65536 limits the memory a very
    // long gradient takes.
    const int entries = std::clamp(static_cast<int>(std::ceil(std::abs(arguments.gradientLength) * (high - low) * 4)),
                                   256, 1 << 16);
    // One entry more than the number of steps, so that low and high both have their own. Copies of
    // the painter share the one table.
    auto table = std::make_shared<std::vector<Rgba8>>(static_cast<std::size_t>(entries) + 1);
    for (int i = 0; i <= entries; ++i)
        (*table)[static_cast<std::size_t>(i)] =
            toRgba8(gradientColor(stops, arguments.recordCount, low + (high - low) * static_cast<float>(i) / entries));
    const Rgba8 before = toRgba8(gradientColor(stops, arguments.recordCount, low - 1));
    const Rgba8 after = toRgba8(gradientColor(stops, arguments.recordCount, high + 1));
    const float scale = static_cast<float>(entries) / (high - low);
    return GraphicsImage::fromKernel(
        extent, GraphicsImage::RowPainter([arguments, table, before, after, low, high, scale, entries](
                                              int x, int y, int count, std::uint8_t* rgba) {
            const GradientMatrix& m = arguments.matrix;
            const float centerX = arguments.extent[0] + arguments.extent[2] / 2;
            const float length = arguments.gradientLength;
            // m[0], m[3] and m[6] yield the rotated x coordinate, the only one needed; the y and
            // offset terms are constant along a row, so they are summed once.
            const float rowPart = m[3] * static_cast<float>(y + 0.5) + m[6];
            for (int i = 0; i < count; ++i, rgba += 4) {
                const float along = m[0] * static_cast<float>(x + i + 0.5) + rowPart - centerX;
                // The centre maps to 0.5: with length 200, along = -100 gives 0 and along = 50
                // gives 0.75. A zero length paints the middle colour everywhere instead of
                // dividing by zero.
                const float t = length > 0 ? along / length + 0.5f : 0.5f;
                // Adding 0.5 to the index rounds to the nearest entry: with 4000 entries over
                // 0...1, t = 0.25 picks entry 1000. The min keeps float rounding from stepping
                // past the last entry.
                Rgba8 color;
                if (!(t >= low)) color = before; // NaN too, like the kernel's first colour
                else if (t > high) color = after;
                else color = (*table)[static_cast<std::size_t>(std::min(entries, static_cast<int>((t - low) * scale + 0.5f)))];
                rgba[0] = color.r;
                rgba[1] = color.g;
                rgba[2] = color.b;
                rgba[3] = color.a;
            }
        }));
}

ImagePoint midPoint(const ImageRect& rect)
{
    return {rect.x + rect.width / 2, rect.y + rect.height / 2};
}

} // namespace

std::optional<LinearGradientArguments> LinearGradientGenerator::kernelArguments() const
{
    const auto table = gradientStopTable(stops, colors);
    if (!table) return std::nullopt;
    // The rotation is given the middle of the extent, the same point whose x paintedLinear
    // subtracts; the two must stay in step or the gradient shifts.
    return LinearGradientArguments{kernelRect(extent),
                                   static_cast<float>(angle),
                                   table->recordCount,
                                   *table,
                                   gradientRotationMatrix(midPoint(extent), angle),
                                   static_cast<float>(linearGradientLength(extent, angle))};
}

std::optional<GraphicsImage> LinearGradientGenerator::outputImage() const
{
    // transform runs the lambda only when there are arguments, so a failed stop table passes
    // through as no image.
    return kernelArguments().transform([&](const LinearGradientArguments& arguments) {
        loadBuiltInKernels();
        return paintedLinear(extent, arguments);
    });
}

std::optional<RadialGradientArguments> RadialGradientGenerator::kernelArguments() const
{
    const auto table = gradientStopTable(stops, colors);
    if (!table) return std::nullopt;
    return RadialGradientArguments{kernelRect(extent), kernelPoint(center), static_cast<float>(radius),
                                   table->recordCount, *table};
}

std::optional<GraphicsImage> RadialGradientGenerator::outputImage() const
{
    return kernelArguments().transform([&](const RadialGradientArguments& arguments) {
        loadBuiltInKernels();
        return painted<radialGradient>(extent, arguments);
    });
}

std::optional<ConicGradientArguments> ConicGradientGenerator::kernelArguments() const
{
    const auto table = gradientStopTable(stops, colors);
    if (!table) return std::nullopt;
    // The start angle goes in twice, as a number and in a matrix made with the gradient's own
    // centre rather than the extent's; change both together.
    return ConicGradientArguments{kernelRect(extent),
                                  kernelPoint(center),
                                  static_cast<float>(startAngle),
                                  static_cast<float>(radius),
                                  table->recordCount,
                                  *table,
                                  gradientRotationMatrix(center, startAngle)};
}

std::optional<GraphicsImage> ConicGradientGenerator::outputImage() const
{
    return kernelArguments().transform([&](const ConicGradientArguments& arguments) {
        loadBuiltInKernels();
        return painted<conicGradient>(extent, arguments);
    });
}

} // namespace corvane
