#pragma once

#include "platform/graphics/GraphicsGeometry.h"
#include "platform/graphics/GraphicsImage.h"
#include "platform/graphics/Raster.h"

#include <functional>
#include <optional>

namespace corvane {

// Premultiplied RGBA components, nominally 0...1, as kernels compute them.
struct KernelColor {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 0;

    bool operator==(const KernelColor&) const = default;
};

// The pixels of an input image as a kernel reads them: the pixel under a canvas point,
// transparent outside the image's extent.
class KernelSampler {
public:
    // The image rendered over the part of the region inside its extent only: samples elsewhere
    // read transparent. The extent stays the image's. None for an empty or infinite image.
    static std::optional<KernelSampler> of(const GraphicsImage& image, const PixelRect& region);

    const ImageRect& extent() const { return extent_; }
    KernelColor sample(double x, double y) const;
    KernelColor sample(const ImagePoint& point) const { return sample(point.x, point.y); }

private:
    KernelSampler(Raster raster, const ImageRect& extent) : raster_(std::move(raster)), extent_(extent) {}

    Raster raster_;
    ImageRect extent_;
};

// The colour of the pixel whose centre is the point.
using PointKernel = std::function<KernelColor(const ImagePoint& point)>;
// Fills the count pixels of row y from column x on: pixel i has its centre at
// (x + i + 0.5, y + 0.5) and its components go to rgba[4i] ... rgba[4i + 3], which start at 0.
using RowKernel = std::function<void(int x, int y, int count, float* rgba)>;
// A row kernel that reads an input image through the sampler.
using SamplingRowKernel = std::function<void(const KernelSampler& input, int x, int y, int count, float* rgba)>;

// The kernel over the extent, evaluated lazily when the image is rendered and only over the
// pixels a render asks for whose centres lie inside the extent, split across threads by rows.
// Kernels are kept and run later on several threads at once, so they must own (capture by
// value) what they read. An empty or infinite extent gives the empty image.
GraphicsImage kernelImage(const ImageRect& extent, const PointKernel& kernel);
GraphicsImage rowKernelImage(const ImageRect& extent, RowKernel kernel);
// The kernel over the input's extent, lazily; each render first renders the input over the
// pixels it paints grown by margin on every side, which must hold every pixel the kernel reads
// for them. An empty or infinite input gives the empty image.
GraphicsImage rowKernelImage(const GraphicsImage& input, int margin, SamplingRowKernel kernel);

// Fills a row (as a RowKernel does) by calling kernel(point) at each pixel centre. A template, so
// that the point kernel is called directly once a pixel and only the row goes through a
// std::function.
template <class Kernel>
void fillRowByPoints(const Kernel& kernel, int x, int y, int count, float* rgba)
{
    const double centreY = y + 0.5;
    for (int i = 0; i < count; ++i, rgba += 4) {
        const KernelColor c = kernel(ImagePoint{x + i + 0.5, centreY});
        rgba[0] = c.red;
        rgba[1] = c.green;
        rgba[2] = c.blue;
        rgba[3] = c.alpha;
    }
}

// The components clamped to 0...1 and rounded to 8 bits.
Rgba8 toRgba8(const KernelColor& color);

} // namespace corvane
