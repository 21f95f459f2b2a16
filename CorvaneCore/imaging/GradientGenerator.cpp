#include "CorvaneCore/imaging/GradientGenerator.h"

#include "platform/graphics/KernelImage.h"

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

ImagePoint midPoint(const ImageRect& rect)
{
    return {rect.x + rect.width / 2, rect.y + rect.height / 2};
}

} // namespace

std::optional<LinearGradientArguments> LinearGradientGenerator::kernelArguments() const
{
    const auto table = gradientStopTable(stops, colors);
    if (!table) return std::nullopt;
    return LinearGradientArguments{kernelRect(extent),
                                   static_cast<float>(angle),
                                   table->recordCount,
                                   *table,
                                   gradientRotationMatrix(midPoint(extent), angle),
                                   static_cast<float>(linearGradientLength(extent, angle))};
}

std::optional<GraphicsImage> LinearGradientGenerator::outputImage() const
{
    return kernelArguments().transform([&](const LinearGradientArguments& arguments) {
        return painted<linearGradient>(extent, arguments);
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
        return painted<radialGradient>(extent, arguments);
    });
}

std::optional<ConicGradientArguments> ConicGradientGenerator::kernelArguments() const
{
    const auto table = gradientStopTable(stops, colors);
    if (!table) return std::nullopt;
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
        return painted<conicGradient>(extent, arguments);
    });
}

} // namespace corvane
