/*
 * Makes images of animated backgrounds from colour functions that are evaluated point by point.
 * Both generators load the built-in kernels first and then go through generate, differing just in
 * the kernel they pass.
 */
#include "CorvaneCore/imaging/BackgroundGenerators.h"

#include "CorvaneCore/imaging/BuiltInKernels.h"

namespace corvane {

namespace {

using GeneratorKernel = KernelColor (*)(const KernelVector4&, float, const ImagePoint&);

std::optional<GraphicsImage> generate(const ImageRect& extend, double time, GeneratorKernel kernel)
{
    // A generator has no finite output over an empty or unbounded rectangle.
    if (extend.isEmpty() || extend.isInfinite()) return std::nullopt;
    const KernelVector4 rect = KernelVector4::of(extend);
    const auto seconds = static_cast<float>(time);
    // The rectangle, time and kernel are captured by value, so the image does not depend on the
    // filter's later life or changes.
    return rowKernelImage(extend, [rect, seconds, kernel](int x, int y, int count, float* rgba) {
        fillRowByPoints([&](const ImagePoint& dest) { return kernel(rect, seconds, dest); }, x, y, count, rgba);
    });
}

} // namespace

std::optional<GraphicsImage> ColorsBands::outputImage() const
{
    loadBuiltInKernels();
    return generate(extend, time, colorsBandsKernel);
}

std::optional<GraphicsImage> SimpleWaves::outputImage() const
{
    loadBuiltInKernels();
    return generate(extend, time, simpleWavesKernel);
}

} // namespace corvane
