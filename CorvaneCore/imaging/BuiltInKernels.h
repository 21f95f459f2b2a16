#pragma once

#include "platform/graphics/GraphicsGeometry.h"
#include "platform/graphics/KernelImage.h"
#include "platform/graphics/RgbaColor.h"

namespace corvane {

// The core's built-in kernels. Each computes the premultiplied colour of the output pixel whose
// centre is dest, in canvas coordinates (origin at the bottom left, y upwards), from the
// arguments of its filter; they run on several threads at once and keep no state.

// A rectangle passed as a four-component vector: x, y, width, height.
struct KernelVector4 {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;

    static KernelVector4 of(const ImageRect& rect);
};

// Opaque diagonal colour bands drifting across the rectangle with time.
KernelColor colorsBandsKernel(const KernelVector4& extend, float time, const ImagePoint& dest);
// Three layers of waves over a sky gradient, rolling with time.
KernelColor simpleWavesKernel(const KernelVector4& extend, float time, const ImagePoint& dest);
// A Gaussian blur with standard deviation blurValue over a sparse grid of samples; the image
// counts as transparent outside its extent. No blur when blurValue is not above 0.
KernelColor simpleGaussianBlurKernel(const KernelSampler& image, double blurValue, const ImagePoint& dest);

// The border kernels paint the colour over the image along the inner edge of a shape, in a
// band of the given width, anti-aliased over one pixel; the image shows elsewhere.
// The shape is the image's extent.
KernelColor rectangleBorderKernel(const KernelSampler& image, const RgbaColor& color, float width,
                                  const ImagePoint& dest);
// The shape is the circle of the radius about the centre of the image's extent.
KernelColor circleBorderKernel(const KernelSampler& image, const RgbaColor& color, float width, float radius,
                               const ImagePoint& dest);
// The shape is the image's extent with its corners rounded by cornerRadius.
KernelColor roundedRectangleBorderKernel(const KernelSampler& image, const RgbaColor& color, float width,
                                         float cornerRadius, const ImagePoint& dest);

// The crop kernels keep the image inside a shape, anti-aliased over one pixel, and clear it outside.
// The circle of the radius about the centre of the image's extent.
KernelColor cropCircleKernel(const KernelSampler& image, float radius, const ImagePoint& dest);
// The image's extent with its corners rounded by cornerRadius.
KernelColor cropRoundedRectangleKernel(const KernelSampler& image, float cornerRadius, const ImagePoint& dest);

} // namespace corvane
