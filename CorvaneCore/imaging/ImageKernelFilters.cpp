#include "CorvaneCore/imaging/ImageKernelFilters.h"

#include "CorvaneCore/imaging/BuiltInKernels.h"

#include <cmath>

namespace corvane {

namespace {

// Applies the kernel over the input's extent. No input: no image, and no kernel is loaded.
// An input that cannot be rendered whole (empty or infinite) gives no image either.
template <class Kernel>
std::optional<GraphicsImage> applyOverInput(const std::optional<GraphicsImage>& input, const Kernel& kernel)
{
    if (!input) return std::nullopt;
    loadBuiltInKernels();
    const auto sampler = KernelSampler::of(*input);
    if (!sampler) return std::nullopt;
    return kernelImage(sampler->extent(), [&](const ImagePoint& dest) { return kernel(*sampler, dest); });
}

} // namespace

std::optional<GraphicsImage> SimpleGaussianBlur::outputImage() const
{
    return applyOverInput(inputImage, [blur = blurValue](const KernelSampler& image, const ImagePoint& dest) {
        return simpleGaussianBlurKernel(image, blur, dest);
    });
}

std::optional<GraphicsImage> RectangleBorderFilter::outputImage() const
{
    const auto lineWidth = static_cast<float>(width);
    return applyOverInput(inputImage, [&](const KernelSampler& image, const ImagePoint& dest) {
        return rectangleBorderKernel(image, color, lineWidth, dest);
    });
}

std::optional<GraphicsImage> CircleBorderFilter::outputImage() const
{
    const auto lineWidth = static_cast<float>(width);
    return applyOverInput(inputImage, [&](const KernelSampler& image, const ImagePoint& dest) {
        const auto halfWidth = static_cast<float>(image.extent().width / 2);
        return circleBorderKernel(image, color, lineWidth, halfWidth, dest);
    });
}

std::optional<GraphicsImage> RoundedRectangleBorderFilter::outputImage() const
{
    const auto lineWidth = static_cast<float>(width);
    const auto radius = static_cast<float>(cornerRadius);
    return applyOverInput(inputImage, [&](const KernelSampler& image, const ImagePoint& dest) {
        return roundedRectangleBorderKernel(image, color, lineWidth, radius, dest);
    });
}

std::optional<GraphicsImage> CropCircleFilter::outputImage() const
{
    const auto magnitude = static_cast<float>(std::abs(radius));
    return applyOverInput(inputImage, [&](const KernelSampler& image, const ImagePoint& dest) {
        return cropCircleKernel(image, magnitude, dest);
    });
}

std::optional<GraphicsImage> CropRoundedRectangle::outputImage() const
{
    const auto magnitude = static_cast<float>(std::abs(cornerRadius));
    return applyOverInput(inputImage, [&](const KernelSampler& image, const ImagePoint& dest) {
        return cropRoundedRectangleKernel(image, magnitude, dest);
    });
}

std::optional<GraphicsImage> MaskFilter::outputImage() const
{
    return applyOverInput(inputImage, [&](const KernelSampler& image, const ImagePoint& dest) {
        return maskKernel(image, maskColor.red, maskColor.green, maskColor.blue, maskColor.alpha, dest);
    });
}

} // namespace corvane
