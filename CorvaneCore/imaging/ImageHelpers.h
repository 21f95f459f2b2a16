#pragma once

// Small image operations of the renderers, each one operation of the image layer (or a short
// fixed chain of them). They keep no state and never fail: an operation that has nothing to
// produce gives the empty image.

#include "platform/graphics/GraphicsImage.h"

#include <array>
#include <optional>

namespace corvane {

// The rectangle filled with the colour, its corners rounded by the radius.
GraphicsImage roundedRectangle(const ImageRect& extent, const RgbaColor& color, double radius);

// The image where the mask is opaque, the background where it is clear.
GraphicsImage blended(const GraphicsImage& image, const GraphicsImage& background, const GraphicsImage& mask);

// The alpha replaced by the dot product of the vector with (red, green, blue, alpha) of the
// straight colour: (0, 0, 0, a) multiplies the alpha by a.
GraphicsImage multipliedAlpha(const GraphicsImage& image, const std::array<double, 4>& alphaVector);

GraphicsImage perspectiveTransformed(const GraphicsImage& image, const ImagePoint& topLeft,
                                     const ImagePoint& topRight, const ImagePoint& bottomRight,
                                     const ImagePoint& bottomLeft);

GraphicsImage gaussianBlurred(const GraphicsImage& image, double radius);

// Angles in radians; see GraphicsImage::perspectiveRotated.
GraphicsImage perspectiveRotated(const GraphicsImage& image, double focalLength, double pitch, double roll,
                                 double yaw);

GraphicsImage lanczosScaled(const GraphicsImage& image, double scale, double aspectRatio);

// The text drawn at the scale factor with the padding all round, its extent at the origin.
GraphicsImage attributedTextImage(const AttributedText& text, double scale, double padding);

// Saturation, brightness and contrast; a value not given stays at its neutral default
// (saturation 1, brightness 0, contrast 1).
GraphicsImage colorControls(const GraphicsImage& image, std::optional<double> saturation,
                            std::optional<double> brightness, std::optional<double> contrast);

// The largest rectangle of the size's aspect ratio centred in the bounds; the empty rectangle
// when the size or the bounds have no area.
ImageRect aspectFitRect(double width, double height, const ImageRect& bounds);

// The image moved and scaled so that its extent becomes the target, or with keepAspectRatio the
// largest rectangle of the image's proportions centred in the target. Shrinking averages the
// pixels down first. An empty or infinite image is returned as it is; an empty target gives the
// empty image.
GraphicsImage fitted(const GraphicsImage& image, const ImageRect& target, bool keepAspectRatio);

// The image cut to a rounded rectangle of its own extent, with the corner radius
// radius + extraRadius, transparent outside; the extent stays. An empty or infinite image is
// returned as it is.
GraphicsImage withRoundedCorners(const GraphicsImage& image, double radius, double extraRadius);

} // namespace corvane
