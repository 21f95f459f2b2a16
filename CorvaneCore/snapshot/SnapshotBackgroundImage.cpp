/*
 * Paints the background of a snapshot as one image for a canvas rectangle. The background's type
 * selects a colour, gradient, picture or generated pattern. Border, rounded corners and opacity
 * are then applied to that paint, in this order. A source that cannot be drawn yields an empty
 * image rather than an error, so a border can still appear without any paint beneath it.
 */
#include "CorvaneCore/snapshot/SnapshotBackgroundImage.h"

#include "CorvaneCore/imaging/BackgroundGenerators.h"
#include "CorvaneCore/imaging/GradientGenerator.h"
#include "CorvaneCore/imaging/ImageHelpers.h"
#include "CorvaneCore/imaging/LoadableFilter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace corvane {
namespace {

// Colour and gradient come back cropped to the rectangle. A picture does not: it may reach past it
// until the caller crops, which happens only when there is a border or a corner radius.
GraphicsImage paintedImage(const BackgroundAttributes& background, const ImageRect& rect)
{
    switch (background.type) {
    case BackgroundAttributes::BackgroundType::color:
        return GraphicsImage::constantColor(background.color.rgba).cropped(rect);
    case BackgroundAttributes::BackgroundType::gradient: return snapshotGradientImage(background.gradientAttributes, rect);
    case BackgroundAttributes::BackgroundType::image: return snapshotPictureImage(background.imageAttributes, rect);
    case BackgroundAttributes::BackgroundType::dynamic: return snapshotDynamicImage(background.dynamicAttributes, rect);
    }
    return {};
}

// Takes its own copy of any generator that has time and extend members; a generator without output
// gives an empty image.
template <typename Generator>
GraphicsImage dynamicOutput(Generator generator, double time, const ImageRect& rect)
{
    generator.time = time;
    generator.extend = rect;
    return generator.outputImage().value_or(GraphicsImage());
}

} // namespace

GraphicsImage graphicsImage(const QImage& picture) { return GraphicsImage::fromRaster(Raster::fromQImage(picture)); }

GraphicsImage snapshotBackgroundImage(const BackgroundAttributes& background, const ImageRect& rect)
{
    GraphicsImage image = paintedImage(background, rect);
    const BorderAttributes& border = background.borderAttributes;
    // Border and corners are shaped on the canvas rectangle; the border is drawn even where
    // nothing is painted.
    if (border.width > 0 || border.cornerRadius > 0) image = image.cropped(rect);
    if (border.width > 0) {
        // An empty image has nothing to carry the border, so a clear one of the canvas size takes
        // its place.
        if (image.isEmpty()) image = GraphicsImage::constantColor(clearColor).cropped(rect);
        image = image.withInnerBorder(border.color.rgba, border.width, border.cornerRadius);
    }
    // Clipping after the border rounds the border's outer corners too. The radius grows by the
    // border width: width 4 and corner radius 10 clip at 14. With a corner radius of 0 the corners
    // stay square, whatever the width.
    if (border.cornerRadius > 0) image = image.clippedToRoundedExtent(border.width + border.cornerRadius);
    if (background.alpha == 1) return image;
    // Applied last, so that the border fades together with the paint; values outside 0 to 1 are
    // clamped.
    const double alpha = std::clamp(background.alpha, 0.0, 1.0);
    return multipliedAlpha(image, {0, 0, 0, alpha});
}

GraphicsImage snapshotGradientImage(const GradientAttributes& gradient, const ImageRect& rect)
{
    std::vector<RgbaColor> colors;
    colors.reserve(gradient.colors.size());
    for (const Color& color : gradient.colors) colors.push_back(color.rgba);
    // The remainder keeps the sign of the angle, so 450 degrees becomes 90 and -450 becomes -90,
    // before the conversion to radians. The radial gradient does not use it.
    const double angle = static_cast<double>(gradient.angle % 360) * std::numbers::pi / 180;
    const ImagePoint center{rect.x + rect.width * 0.5, rect.y + rect.height * 0.5};

    std::unique_ptr<GradientGenerator> generator;
    switch (gradient.type) {
    case GradientAttributes::GradientType::axial: {
        auto linear = std::make_unique<LinearGradientGenerator>();
        linear->angle = angle;
        generator = std::move(linear);
        break;
    }
    case GradientAttributes::GradientType::radial: {
        auto radial = std::make_unique<RadialGradientGenerator>();
        radial->center = center;
        radial->radius = snapshotGradientRadius(rect, center);
        generator = std::move(radial);
        break;
    }
    case GradientAttributes::GradientType::conic: {
        auto conic = std::make_unique<ConicGradientGenerator>();
        conic->center = center;
        conic->radius = snapshotGradientRadius(rect, center);
        conic->startAngle = angle;
        generator = std::move(conic);
        break;
    }
    }
    if (!generator) return GraphicsImage();
    generator->extent = rect;
    generator->stops = gradient.offsets;
    generator->colors = std::move(colors);
    const auto output = generator->outputImage();
    return output ? output->cropped(rect) : GraphicsImage();
}

// The distance from the centre to the farthest corner, so that the gradient reaches the whole
// rectangle; at least 1, even for an empty one. An 800 by 600 rectangle about its own centre gives
// hypot(400, 300) = 500.
double snapshotGradientRadius(const ImageRect& rect, const ImagePoint& center)
{
    double radius = 1;
    for (const ImagePoint corner : {ImagePoint{rect.minX(), rect.minY()}, ImagePoint{rect.maxX(), rect.minY()},
                                    ImagePoint{rect.maxX(), rect.maxY()}, ImagePoint{rect.minX(), rect.maxY()}})
        radius = std::max(radius, std::hypot(corner.x - center.x, corner.y - center.y));
    return radius;
}

GraphicsImage snapshotPictureImage(const ImageAttributes& image, const ImageRect& rect)
{
    if (!image.image || !image.image->hasPicture()) return {};
    const GraphicsImage picture = graphicsImage(*image.image->picture);
    const ImageRect extent = picture.extent();
    // The larger ratio makes the picture cover both sides. A 400 by 400 picture for a 1000 by 500
    // canvas is scaled by 2.5 to 1000 by 1000.
    const double scale = std::max(rect.width / extent.width, rect.height / extent.height);
    // Centres the picture on the origin, scales it, then moves it by half its scaled size, so its
    // lower corner lands at (0, 0). Only the size of the rectangle counts here, and any excess
    // lies on the far sides.
    const AffineTransform transform =
        AffineTransform::translation(-(extent.x + extent.width * 0.5), -(extent.y + extent.height * 0.5))
            .then(AffineTransform::scale(scale, scale))
            .then(AffineTransform::translation(extent.width * scale * 0.5, extent.height * scale * 0.5));
    return picture.transformed(transform, true);
}

GraphicsImage snapshotDynamicImage(const DynamicAttributes& dynamic, const ImageRect& rect)
{
    // A time that is no media time (not finite, beyond 64 bits, no time scale) draws the start.
    double time = dynamic.time.seconds();
    if (!std::isfinite(time)) time = 0;
    switch (dynamic.dymanicType) {
    case DynamicAttributes::DynamicType::simplewaves: return dynamicOutput(SimpleWaves(), time, rect);
    case DynamicAttributes::DynamicType::colorsbands: return dynamicOutput(ColorsBands(), time, rect);
    case DynamicAttributes::DynamicType::custom: {
        const auto registry = LoadableFilter::loadableKernels();
        // Without loaded kernels, or with a name that is not among them, nothing is painted.
        if (!registry) return {};
        const auto entry = registry->kernels.find(dynamic.customName);
        if (entry == registry->kernels.end()) return {};
        return dynamicOutput(LoadableFilter(entry->second), time, rect);
    }
    }
    return {};
}

} // namespace corvane
