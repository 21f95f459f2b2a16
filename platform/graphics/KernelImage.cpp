#include "platform/graphics/KernelImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace corvane {

namespace {

// Rounds a component to 8 bits without a library call, so that whole rows vectorise: the
// value is clamped to 0...1 (NaN to 0) and rounded half up, which matches rounding half away
// from zero for these non-negative values.
inline std::uint8_t toByte(float component)
{
    float scaled = component * 255.0F + 0.5F;
    scaled = scaled > 0.0F ? scaled : 0.0F;
    scaled = scaled < 255.0F ? scaled : 255.0F;
    return static_cast<std::uint8_t>(static_cast<int>(scaled));
}

float fromByte(std::uint8_t component)
{
    return static_cast<float>(component) / 255.0F;
}

// The row of components the current thread hands to kernels, cleared for each row.
float* clearedRowBuffer(int count)
{
    thread_local std::vector<float> buffer;
    const auto size = static_cast<std::size_t>(count) * 4;
    if (buffer.size() < size) buffer.resize(size);
    std::fill_n(buffer.data(), size, 0.0F);
    return buffer.data();
}

void storeRow(const float* components, int count, std::uint8_t* rgba)
{
    const auto size = static_cast<std::size_t>(count) * 4;
    for (std::size_t i = 0; i < size; ++i) rgba[i] = toByte(components[i]);
}

} // namespace

std::optional<KernelSampler> KernelSampler::of(const GraphicsImage& image, const PixelRect& region)
{
    const ImageRect extent = image.extent();
    if (extent.isEmpty() || extent.isInfinite()) return std::nullopt;
    return KernelSampler(image.render(region.intersected(PixelRect::enclosing(extent))), extent);
}

KernelColor KernelSampler::sample(double x, double y) const
{
    const Rgba8 p = raster_.pixel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
    return {fromByte(p.r), fromByte(p.g), fromByte(p.b), fromByte(p.a)};
}

Rgba8 toRgba8(const KernelColor& color)
{
    return {toByte(color.red), toByte(color.green), toByte(color.blue), toByte(color.alpha)};
}

GraphicsImage rowKernelImage(const ImageRect& extent, RowKernel kernel)
{
    if (!kernel) return {};
    return GraphicsImage::fromKernel(
        extent, GraphicsImage::RowPainter([kernel = std::move(kernel)](int x, int y, int count, std::uint8_t* rgba) {
            float* components = clearedRowBuffer(count);
            kernel(x, y, count, components);
            storeRow(components, count, rgba);
        }));
}

GraphicsImage rowKernelImage(const GraphicsImage& input, int margin, SamplingRowKernel kernel)
{
    if (!kernel) return {};
    return GraphicsImage::fromKernel(
        input.extent(),
        GraphicsImage::RowPainterSetup([input, margin, kernel = std::move(kernel)](const PixelRect& region) {
            const int reach = std::max(0, margin);
            // The painter lives for this render only, while the node holding the kernel lives.
            return GraphicsImage::RowPainter([sampler = *KernelSampler::of(input, region.outset(reach, reach)),
                                              &kernel](int x, int y, int count, std::uint8_t* rgba) {
                float* components = clearedRowBuffer(count);
                kernel(sampler, x, y, count, components);
                storeRow(components, count, rgba);
            });
        }));
}

GraphicsImage kernelImage(const ImageRect& extent, const PointKernel& kernel)
{
    return rowKernelImage(extent, [kernel](int x, int y, int count, float* rgba) {
        fillRowByPoints(kernel, x, y, count, rgba);
    });
}

} // namespace corvane
