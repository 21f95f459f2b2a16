#include "CorvaneCore/snapshot/SnapshotOverlayImage.h"

#include "CorvaneCore/imaging/ImageHelpers.h"
#include "CorvaneCore/snapshot/SnapshotBackgroundImage.h"

namespace corvane {
namespace {

ImagePoint imagePoint(const wren::Point& point) { return {point.x, point.y}; }

// The content in one inner shape, or the empty image when the shape cannot be mapped.
GraphicsImage contentInShape(const OverlayShape& shape, const GraphicsImage& content, const Color& backColor)
{
    const ImageRect box = imageRect(shape.boundingBox());
    GraphicsImage fittedContent = fitted(content, box, true);
    const ImageRect extent = fittedContent.extent();
    fittedContent = fittedContent.translated((box.width - extent.width) * 0.5 - extent.x,
                                             (box.height - extent.height) * 0.5 - extent.y);
    GraphicsImage boxed =
        fittedContent.compositedOver(GraphicsImage::constantColor(backColor.rgba).cropped({0, 0, box.width, box.height}));
    const BorderAttributes& border = shape.borderAttributes;
    if (border.cornerRadius > 0) boxed = withRoundedCorners(boxed, border.width, border.cornerRadius);
    return perspectiveTransformed(boxed, imagePoint(shape.topLeft), imagePoint(shape.topRight),
                                  imagePoint(shape.bottomRight), imagePoint(shape.bottomLeft));
}

} // namespace

std::optional<GraphicsImage> overlayImage(const OverlayAttributes& attributes, const GraphicsImage& content,
                                          ImageRect* mappedRect)
{
    if (!attributes.image || !attributes.image->hasPicture()) return std::nullopt;
    // Every image below is sized from the shapes: only those within the picture are used.
    const OverlayAttributes overlay = attributes.clampedToPicture();
    const ImageRect outer = imageRect(overlay.outerShape.rect());
    GraphicsImage under = GraphicsImage::constantColor({0, 0, 0, 0}).cropped(outer);
    for (const OverlayShape& shape : overlay.innerShapes) {
        const GraphicsImage mapped = contentInShape(shape, content, overlay.backColor);
        if (mapped.isEmpty()) continue;
        under = mapped.compositedOver(under);
        if (mappedRect) *mappedRect = mapped.extent();
        break;
    }
    return graphicsImage(*overlay.image->picture).cropped(outer).compositedOver(under).cropped(outer);
}

GraphicsImage placeOverlay(const GraphicsImage& content, const Layout& layout, const OverlayAttributes& overlay)
{
    const auto image = overlayImage(overlay, content);
    if (!image || image->isEmpty()) return content;
    // The overlay image starts at its outer shape's corner, which need not be the content's
    // origin: it is moved by its own corner so that it lands exactly on the content rectangle.
    const ImageRect extent = image->extent();
    const ImageRect target = imageRect(layout.contentRect);
    const AffineTransform transform = AffineTransform::translation(-extent.x, -extent.y)
                                          .then(AffineTransform::scale(target.width / extent.width,
                                                                       target.height / extent.height))
                                          .then(AffineTransform::translation(target.x, target.y));
    return image->transformed(transform, true);
}

} // namespace corvane
