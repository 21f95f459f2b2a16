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
    // The image rendered over its extent; none for an empty or infinite image.
    static std::optional<KernelSampler> of(const GraphicsImage& image);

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
// (x + i + 0.5, y + 0.5) and its components go to rgba[4i] ... rgba[4i + 3].
using RowKernel = std::function<void(int x, int y, int count, float* rgba)>;

// The kernel evaluated at the centre of every pixel of the extent, split across threads, and
// cropped to the extent. Kernels run on several threads at once. An empty or infinite extent
// gives the empty image.
GraphicsImage kernelImage(const ImageRect& extent, const PointKernel& kernel);
GraphicsImage rowKernelImage(const ImageRect& extent, const RowKernel& kernel);

// The components clamped to 0...1 and rounded to 8 bits.
Rgba8 toRgba8(const KernelColor& color);

} // namespace corvane
