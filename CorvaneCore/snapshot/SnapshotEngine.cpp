#include "CorvaneCore/snapshot/SnapshotEngine.h"

#include "CorvaneCore/imaging/AnnotationsCIEngine.h"
#include "CorvaneCore/imaging/AnnotationsImagesCache.h"
#include "CorvaneCore/imaging/ImageHelpers.h"
#include "CorvaneCore/imaging/ImageKernelFilters.h"
#include "CorvaneCore/snapshot/SnapshotBackgroundImage.h"
#include "CorvaneCore/snapshot/SnapshotError.h"
#include "CorvaneCore/snapshot/SnapshotOverlayImage.h"
#include "commons/logging/AppLogger.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace corvane {
namespace {

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// The border lies inside the image's extent; its inner corners have the radius.
GraphicsImage imageWithBorder(const GraphicsImage& image, const RgbaColor& color, double width, double cornerRadius)
{
    const GraphicsImage bordered = image.withInnerBorder(color, width, cornerRadius);
    return bordered.isEmpty() ? image : bordered;
}

// The silhouette of the image in the shadow colour, moved by `size` in the direction of the
// angle (degrees, counter-clockwise, y up) and blurred. None when it has neither distance nor blur.
std::optional<GraphicsImage> shadowImage(const GraphicsImage& image, const ShadowAttributes& shadow)
{
    if (!(shadow.size > 0) && !(shadow.blur > 0)) return std::nullopt;
    MaskFilter mask;
    mask.inputImage = image;
    mask.maskColor = shadow.color.rgba;
    const std::optional<GraphicsImage> silhouette = mask.outputImage();
    if (!silhouette) return std::nullopt;
    GraphicsImage result = silhouette->cropped(silhouette->extent());
    const double dx = std::cos(radians(shadow.angle)) * shadow.size;
    const double dy = std::sin(radians(shadow.angle)) * shadow.size;
    // Without a distance, a shadow slightly smaller than the content still shows as a blur.
    result = (dx != 0 || dy != 0) ? result.translated(dx, dy)
                                  : result.transformed(AffineTransform::scale(0.99, 0.99));
    if (shadow.blur > 0) {
        // The silhouette, one pixel short of its edge all round, blurred; it keeps the extent of
        // a shadow padded by ten times the blur before blurring, though nothing shows out there.
        const ImageRect extent = result.extent();
        const double reach = 13 * shadow.blur;
        const GraphicsImage trimmed = result.cropped(extent.outset(-1, -1));
        const GraphicsImage blurred = gaussianBlurred(trimmed, shadow.blur);
        const GraphicsImage bounds = GraphicsImage::constantColor(clearColor).cropped(extent.outset(reach, reach));
        result = (blurred.isEmpty() ? trimmed : blurred).compositedOver(bounds);
    }
    return result;
}

// Turned about the centre of its own extent.
GraphicsImage turned(const GraphicsImage& image, double degrees)
{
    if (degrees == 0) return image;
    const ImageRect extent = image.extent();
    const double cx = extent.x + extent.width * 0.5;
    const double cy = extent.y + extent.height * 0.5;
    const double angle = radians(degrees);
    const AffineTransform rotation{std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0, 0};
    const AffineTransform transform =
        AffineTransform::translation(-cx, -cy).then(rotation).then(AffineTransform::translation(cx, cy));
    if (transform == AffineTransform()) return image;
    return image.transformed(transform);
}

// One unit of the point tilts the image by 20 degrees (x about the vertical axis, y about the
// horizontal one).
GraphicsImage perspectiveImage(const GraphicsImage& image, const wren::Point& point)
{
    if (point.x == 0 && point.y == 0) return image;
    const GraphicsImage tilted = perspectiveRotated(image, 15.0, -radians(point.y * 20), 0, radians(point.x * 20));
    return tilted.isEmpty() ? image : tilted;
}

// The logo picture scaled to the rectangle's width and placed at its corner.
GraphicsImage logoImage(const LogoAttributes& logo, const ImageRect& rect)
{
    if (!logo.hasLogoImage()) return {};
    const QImage& picture = *logo.logo->picture;
    const GraphicsImage scaled = lanczosScaled(graphicsImage(picture), rect.width / picture.width(), 1);
    if (scaled.isEmpty()) return {};
    return scaled.translated(rect.minX(), rect.minY());
}

// The snapshot scaled down (or up) to fit the final size, keeping its proportions.
GraphicsImage fittedToFinalSize(const GraphicsImage& image, const wren::Size& finalSize)
{
    if (finalSize == wren::Size{0, 0}) return image;
    const ImageRect extent = image.extent();
    if (extent.isEmpty() || extent.isInfinite()) return image;
    const ImageRect fit = aspectFitRect(extent.width, extent.height, {0, 0, finalSize.width, finalSize.height});
    if (fit.isEmpty()) return {};
    return image.transformed(AffineTransform::scale(fit.width / extent.width, fit.height / extent.height), true);
}

} // namespace

SnapshotEngine::SnapshotEngine(SnapshotAttributes snapshotAttributes)
    : snapshotAttributes_(std::move(snapshotAttributes))
{
}

void SnapshotEngine::prepare(wren::Size size)
{
    layout_ = Layout(snapshotAttributes_, size, snapshotAttributes_.imageAttributes.padding);
    preparedSize_ = size;
    makeSharedParts(true);
}

ImageRect SnapshotEngine::canvasRect() const
{
    const wren::Size pixels = layout_->pixelCanvasSize();
    return {0, 0, pixels.width, pixels.height};
}

void SnapshotEngine::makeSharedParts(bool replace)
{
    if (!layout_->fitsCanvasLimit()) return;
    const ImageRect canvas = canvasRect();
    if (snapshotAttributes_.backgroundColor && (replace || !backgroundColorImage_))
        backgroundColorImage_ = GraphicsImage::constantColor(snapshotAttributes_.backgroundColor->rgba).cropped(canvas);
    if (snapshotAttributes_.drawBackground && (replace || !backgroundImage_))
        backgroundImage_ = snapshotBackgroundImage(snapshotAttributes_.backgroundAttributes, canvas);
    if (snapshotAttributes_.drawLogo && (replace || !logo_))
        logo_ = logoImage(snapshotAttributes_.logoAttributes, imageRect(layout_->logoRect));
}

GraphicsImage SnapshotEngine::placeContent(const GraphicsImage& image, const ImageRect& rect) const
{
    // After prepare, content images are expected at the prepared size.
    const ImageRect extent = image.extent();
    const double width = preparedSize_ ? preparedSize_->width : extent.width;
    const double height = preparedSize_ ? preparedSize_->height : extent.height;
    const double scaleX = rect.width / width, scaleY = rect.height / height;
    GraphicsImage placed;
    if (std::abs(extent.width - rect.width) < 1 && std::abs(extent.height - rect.height) < 1) {
        // A content within a pixel of the rectangle's size (drawn at the size it is shown at)
        // keeps its pixels: it is moved by whole pixels rather than resampled, which would
        // soften code.
        placed = image.translated(std::round(rect.x) - extent.x, std::round(rect.y) - extent.y);
    } else {
        const AffineTransform transform =
            AffineTransform::scale(scaleX, scaleY).then(AffineTransform::translation(rect.x, rect.y));
        placed = image.transformed(transform, true);
    }

    const BorderAttributes& border = snapshotAttributes_.imageAttributes.borderAttributes;
    if (border.width > 0) placed = imageWithBorder(placed, border.color.rgba, border.width, border.cornerRadius);
    if (border.cornerRadius > 0) placed = withRoundedCorners(placed, border.width, border.cornerRadius);
    return placed;
}

bool SnapshotEngine::readyFor(const GraphicsImage& content)
{
    if (!layout_) {
        const ImageRect extent = content.extent();
        layout_ = Layout(snapshotAttributes_, {extent.width, extent.height}, snapshotAttributes_.imageAttributes.padding);
    }
    if (!layout_->fitsCanvasLimit()) {
        wren::AppLogger::error(errorDescription(SnapshotError::canvasTooLarge(layout_->pixelCanvasSize())));
        return false;
    }
    makeSharedParts(false);
    return true;
}

SnapshotEngine::ArrangedContent SnapshotEngine::arranged(const GraphicsImage& content, bool withShadow) const
{
    const SnapshotAttributes& attributes = snapshotAttributes_;
    const ImageRect contentRect = imageRect(layout_->contentRect);
    const ImageEffectsAttributes& effects = attributes.imageAttributes.imageEffectsAttributes;

    GraphicsImage placed;
    if (attributes.hasOverlay()) {
        placed = placeOverlay(placeContent(content, content.extent()), *layout_, attributes.overlayAttributes);
        if (placed.isEmpty()) placed = GraphicsImage::constantColor(whiteColor).cropped(contentRect);
    } else {
        placed = placeContent(content, contentRect);
    }

    std::optional<GraphicsImage> shadow;
    if (withShadow && attributes.imageAttributes.drawShadow) {
        shadow = shadowImage(placed, attributes.imageAttributes.shadowAttributes);
        if (shadow) shadow = perspectiveImage(turned(*shadow, effects.rotation), effects.perpectivePoint);
    }
    placed = perspectiveImage(turned(placed, effects.rotation), effects.perpectivePoint);
    return {std::move(placed), std::move(shadow)};
}

GraphicsImage SnapshotEngine::base() const
{
    // The canvas snaps to whole pixels, so that the background covers every pixel.
    GraphicsImage base = backgroundColorImage_.value_or(GraphicsImage().cropped(canvasRect()));
    if (backgroundImage_) base = backgroundImage_->compositedOver(base);
    if (logo_) base = logo_->compositedOver(base);
    return base;
}

GraphicsImage SnapshotEngine::finished(GraphicsImage snapshot) const
{
    const AnnotationsAttributes& annotations = snapshotAttributes_.annotationsAttributes;
    if (annotations.hasAnnotations) {
        const ImageRect canvas = canvasRect();
        const AnnotationsCIEngine engine(annotations.annotations, canvas);
        annotationImageCacheFill(engine);
        if (const auto layer = engine.outputImage()) snapshot = layer->compositedOver(snapshot).cropped(canvas);
    }
    return fittedToFinalSize(snapshot, snapshotAttributes_.finalSize);
}

GraphicsImage SnapshotEngine::render(const GraphicsImage& content)
{
    if (!readyFor(content)) return {};
    const ArrangedContent arrangement = arranged(content, true);
    const GraphicsImage contentLayer =
        arrangement.shadow ? arrangement.placed.compositedOver(*arrangement.shadow) : arrangement.placed;
    return finished(contentLayer.compositedOver(base()).cropped(canvasRect()));
}

GraphicsImage SnapshotEngine::backdrop(const GraphicsImage& content)
{
    if (!readyFor(content)) return {};
    const std::optional<GraphicsImage> shadow = arranged(content, true).shadow;
    // Source-over is drawn layer after layer, so the content drawn later over this backdrop
    // gives the very pixels of the content and its shadow drawn together over the base.
    return (shadow ? shadow->compositedOver(base()) : base()).cropped(canvasRect());
}

GraphicsImage SnapshotEngine::placedContent(const GraphicsImage& content)
{
    if (!readyFor(content)) return {};
    return arranged(content, false).placed;
}

GraphicsImage SnapshotEngine::renderPlaced(const GraphicsImage& placed, const GraphicsImage& backdrop) const
{
    if (!layout_ || !layout_->fitsCanvasLimit()) return {};
    return finished(placed.compositedOver(backdrop).cropped(canvasRect()));
}

} // namespace corvane
