#include "CorvaneCore/imaging/ImageKernelFilters.h"

#include "CorvaneCore/imaging/BuiltInKernels.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// The input a filter draws from. No input: none, and no kernel is loaded. An input that cannot
// be rendered whole (empty or infinite): none either.
const GraphicsImage* renderableInput(const std::optional<GraphicsImage>& input)
{
    if (!input) return nullptr;
    loadBuiltInKernels();
    return input->isEmpty() || input->isInfinite() ? nullptr : &*input;
}

// Applies the kernel over the renderable input's extent, lazily; margin is how far from the
// pixel it paints the kernel reads. The kernel is kept by value.
template <class Kernel>
std::optional<GraphicsImage> applyOverInput(const std::optional<GraphicsImage>& input, int margin, Kernel kernel)
{
    if (!renderableInput(input)) return std::nullopt;
    return rowKernelImage(*input, margin,
                          [kernel](const KernelSampler& image, int x, int y, int count, float* rgba) {
                              fillRowByPoints([&](const ImagePoint& dest) { return kernel(image, dest); }, x, y,
                                              count, rgba);
                          });
}

// How far the blur kernel reads from the pixel it paints.
int blurReach(double blurValue)
{
    if (!(blurValue > 0)) return 0;
    return static_cast<int>(std::ceil(3.0 * std::min(blurValue, 10000.0))) + 1;
}

} // namespace

std::optional<GraphicsImage> SimpleGaussianBlur::outputImage() const
{
    const double blur = blurValue;
    return applyOverInput(inputImage, blurReach(blur), [blur](const KernelSampler& image, const ImagePoint& dest) {
        return simpleGaussianBlurKernel(image, blur, dest);
    });
}

std::optional<GraphicsImage> RectangleBorderFilter::outputImage() const
{
    const auto lineWidth = static_cast<float>(width);
    return applyOverInput(inputImage, 0, [color = color, lineWidth](const KernelSampler& image, const ImagePoint& dest) {
        return rectangleBorderKernel(image, color, lineWidth, dest);
    });
}

std::optional<GraphicsImage> CircleBorderFilter::outputImage() const
{
    const auto lineWidth = static_cast<float>(width);
    return applyOverInput(inputImage, 0, [color = color, lineWidth](const KernelSampler& image, const ImagePoint& dest) {
        const auto halfWidth = static_cast<float>(image.extent().width / 2);
        return circleBorderKernel(image, color, lineWidth, halfWidth, dest);
    });
}

std::optional<GraphicsImage> RoundedRectangleBorderFilter::outputImage() const
{
    const auto lineWidth = static_cast<float>(width);
    const auto radius = static_cast<float>(cornerRadius);
    return applyOverInput(inputImage, 0, [color = color, lineWidth, radius](const KernelSampler& image,
                                                                            const ImagePoint& dest) {
        return roundedRectangleBorderKernel(image, color, lineWidth, radius, dest);
    });
}

std::optional<GraphicsImage> CropCircleFilter::outputImage() const
{
    const auto magnitude = static_cast<float>(std::abs(radius));
    return applyOverInput(inputImage, 0, [magnitude](const KernelSampler& image, const ImagePoint& dest) {
        return cropCircleKernel(image, magnitude, dest);
    });
}

std::optional<GraphicsImage> CropRoundedRectangle::outputImage() const
{
    const auto magnitude = static_cast<float>(std::abs(cornerRadius));
    return applyOverInput(inputImage, 0, [magnitude](const KernelSampler& image, const ImagePoint& dest) {
        return cropRoundedRectangleKernel(image, magnitude, dest);
    });
}

std::optional<GraphicsImage> MaskFilter::outputImage() const
{
    const GraphicsImage* input = renderableInput(inputImage);
    if (!input) return std::nullopt;
    // What the mask kernel paints, made byte by byte: a drop shadow's silhouette covers the whole
    // content, and the kernel's float pixels cost several times as much for the same bytes.
    return input->silhouette(maskColor);
}

} // namespace corvane
