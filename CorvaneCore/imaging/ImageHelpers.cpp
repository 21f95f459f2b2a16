/*
 * Gives the renderers free functions over the image layer. Most pass their arguments straight on;
 * the geometry worked out here is in aspectFitRect, which finds a centred rectangle, and fitted,
 * which uses it to build one transform for the image.
 */
#include "CorvaneCore/imaging/ImageHelpers.h"

#include <algorithm>

namespace corvane {

GraphicsImage roundedRectangle(const ImageRect& extent, const RgbaColor& color, double radius)
{
    return GraphicsImage::roundedRectangle(extent, color, radius);
}

GraphicsImage blended(const GraphicsImage& image, const GraphicsImage& background, const GraphicsImage& mask)
{
    // The foreground is the object called on, so swapping image and background would invert the
    // mask's effect.
    return image.blended(background, mask);
}

GraphicsImage multipliedAlpha(const GraphicsImage& image, const std::array<double, 4>& alphaVector)
{
    ColorMatrix matrix;
    // Only the alpha row is replaced; the colour rows keep the matrix's defaults.
    matrix.alpha = alphaVector;
    return image.colorMatrixApplied(matrix);
}

GraphicsImage perspectiveTransformed(const GraphicsImage& image, const ImagePoint& topLeft,
                                     const ImagePoint& topRight, const ImagePoint& bottomRight,
                                     const ImagePoint& bottomLeft)
{
    return image.perspectiveTransformed(topLeft, topRight, bottomRight, bottomLeft);
}

GraphicsImage gaussianBlurred(const GraphicsImage& image, double radius)
{
    return image.gaussianBlurred(radius);
}

GraphicsImage perspectiveRotated(const GraphicsImage& image, double focalLength, double pitch, double roll,
                                 double yaw)
{
    return image.perspectiveRotated(focalLength, pitch, roll, yaw);
}

GraphicsImage lanczosScaled(const GraphicsImage& image, double scale, double aspectRatio)
{
    return image.lanczosScaled(scale, aspectRatio);
}

GraphicsImage attributedTextImage(const AttributedText& text, double scale, double padding)
{
    return GraphicsImage::attributedText(text, scale, padding);
}

GraphicsImage colorControls(const GraphicsImage& image, std::optional<double> saturation,
                            std::optional<double> brightness, std::optional<double> contrast)
{
    // Only a missing value becomes neutral. A given 0 is passed on as 0, so saturation 0 is not
    // the same as no saturation.
    return image.colorControlsApplied(saturation.value_or(1), brightness.value_or(0), contrast.value_or(1));
}

ImageRect aspectFitRect(double width, double height, const ImageRect& bounds)
{
    // Written as a negated test so that a NaN size is rejected along with zero and negative ones.
    if (!(width > 0 && height > 0) || bounds.isEmpty()) return {};
    // The smaller ratio makes both sides fit. A 400 × 200 size in 100 × 100 bounds has ratios 0.25
    // and 0.5, so it becomes 100 × 50, placed 25 above the lower edge of the bounds.
    const double scale = std::min(bounds.width / width, bounds.height / height);
    const double fittedWidth = width * scale, fittedHeight = height * scale;
    return {bounds.x + (bounds.width - fittedWidth) / 2, bounds.y + (bounds.height - fittedHeight) / 2, fittedWidth,
            fittedHeight};
}

GraphicsImage fitted(const GraphicsImage& image, const ImageRect& target, bool keepAspectRatio)
{
    const ImageRect source = image.extent();
    // Scaling an extent without area, or to infinity, has no meaning: keep the image.
    if (source.isEmpty() || source.isInfinite()) return image;
    const ImageRect rect = keepAspectRatio ? aspectFitRect(source.width, source.height, target) : target;
    // Covers both cases, because aspectFitRect also returns an empty rectangle for an empty
    // target.
    if (rect.isEmpty()) return {};
    // The order matters: scaling works about the origin, so the source corner is moved there first
    // and to the target corner last. For a source spanning x 10 to 110 and a target spanning 20 to
    // 70, x = 60 goes to 50, then 25, then 45.
    const AffineTransform transform = AffineTransform::translation(-source.minX(), -source.minY())
                                          .then(AffineTransform::scale(rect.width / source.width,
                                                                       rect.height / source.height))
                                          .then(AffineTransform::translation(rect.minX(), rect.minY()));
    return image.transformed(transform, true);
}

GraphicsImage withRoundedCorners(const GraphicsImage& image, double radius, double extraRadius)
{
    // The two radii simply add up: 8 and 4 cut corners of radius 12.
    return image.clippedToRoundedExtent(radius + extraRadius);
}

} // namespace corvane
