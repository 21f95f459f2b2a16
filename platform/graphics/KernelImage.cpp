#include "platform/graphics/KernelImage.h"

#include "platform/graphics/ImageNode.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace corvane {

namespace {

std::uint8_t toByte(float component)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(component, 0.0F, 1.0F) * 255.0F));
}

float fromByte(std::uint8_t component)
{
    return static_cast<float>(component) / 255.0F;
}

} // namespace

std::optional<KernelSampler> KernelSampler::of(const GraphicsImage& image)
{
    const ImageRect extent = image.extent();
    if (extent.isEmpty() || extent.isInfinite()) return std::nullopt;
    return KernelSampler(image.render(PixelRect::enclosing(extent)), extent);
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

GraphicsImage rowKernelImage(const ImageRect& extent, const RowKernel& kernel)
{
    if (extent.isEmpty() || extent.isInfinite()) return {};
    Raster raster(PixelRect::enclosing(extent));
    const PixelRect bounds = raster.bounds();
    forEachRowBand(bounds.height, bounds.width, [&](int firstRow, int endRow) {
        std::vector<float> components(static_cast<std::size_t>(bounds.width) * 4);
        for (int r = firstRow; r < endRow; ++r) {
            std::fill(components.begin(), components.end(), 0.0F);
            kernel(bounds.x, bounds.y + r, bounds.width, components.data());
            std::uint8_t* out = raster.row(r);
            for (std::size_t i = 0; i < components.size(); ++i) out[i] = toByte(components[i]);
        }
    });
    return GraphicsImage::fromRaster(std::move(raster)).cropped(extent);
}

GraphicsImage kernelImage(const ImageRect& extent, const PointKernel& kernel)
{
    return rowKernelImage(extent, [&](int x, int y, int count, float* rgba) {
        const double centreY = y + 0.5;
        for (int i = 0; i < count; ++i, rgba += 4) {
            const KernelColor c = kernel({x + i + 0.5, centreY});
            rgba[0] = c.red;
            rgba[1] = c.green;
            rgba[2] = c.blue;
            rgba[3] = c.alpha;
        }
    });
}

} // namespace corvane
