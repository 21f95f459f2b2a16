/*
 * Builds the bubble as a chain of image steps: render() crops the camera frame to cropRect(),
 * scales the crop to the bubble's size, lets shaped() round it and draw the border, and moves the
 * result to the point from placement(). A step that yields nothing ends the chain with none.
 * plainVideoCommentBubble() fits the attributes to the frame before it starts this chain, while
 * callers of the class do so themselves.
 */
#include "CorvaneCore/composition/effects/VideoCommentImage.h"

#include "CorvaneCore/composition/AnchoredPlacement.h"
#include "CorvaneCore/composition/effects/EffectGeometry.h"
#include "CorvaneCore/imaging/ImageHelpers.h"
#include "CorvaneCore/imaging/RectangleGeometry.h"

#include <cmath>

namespace corvane {
namespace {

// The origin is tested as well as the size, because dividing by a zoom of 0 in cropRect() can
// bring in infinite or NaN coordinates.
bool isDrawable(const ImageRect& rect)
{
    return !rect.isEmpty() && !rect.isInfinite() && std::isfinite(rect.x) && std::isfinite(rect.y);
}

} // namespace

VideoCommentImage::VideoCommentImage(GraphicsImage camera, const ImageRect& face,
                                     VideoCommentAttributes fittedAttributes, const ImageRect& area)
    : source(std::move(camera)), faceRect(face), attributes(std::move(fittedAttributes)), renderRect(area)
{
}

ImageRect VideoCommentImage::cropRect() const
{
    const double faceWidth = attributes.faceSize.width / attributes.zoom;
    const double faceHeight = attributes.faceSize.height / attributes.zoom;
    const double midX = faceRect.minX() + faceRect.width / 2;
    const double midY = faceRect.minY() + faceRect.height / 2;
    // With a face size of 400 x 400, a zoom of 2 and the face's centre at (640, 400), this is 201
    // x 201 from (540, 330): 70 of the 200 units of height lie below the centre and 130 above, as
    // y points up.
    const wren::Rect around{midX - faceWidth * 0.5, midY - faceHeight * 0.35, faceWidth + 1, faceHeight + 1};
    return imageRectOf(constrained(around, wrenRect(source.extent()), Anchor::center, true));
}

std::optional<GraphicsImage> VideoCommentImage::render() const
{
    const ImageRect crop = cropRect();
    if (!isDrawable(crop) || source.isInfinite()) return std::nullopt;
    const GraphicsImage cropped = source.cropped(crop);
    const ImageRect kept = cropped.extent();
    const double scaleX = attributes.size.width / kept.width;
    const double scaleY = attributes.size.height / kept.height;
    // An empty crop makes the divisions above infinite or NaN rather than failing. The negated
    // comparisons matter, since NaN would pass a test for scale <= 0.
    if (cropped.isEmpty() || !(scaleX > 0) || !(scaleY > 0) || !std::isfinite(scaleX) || !std::isfinite(scaleY))
        return std::nullopt;
    // Moved to the origin before scaling, so that the scaled extent starts at (0, 0) as well.
    const GraphicsImage scaled = cropped.transformed(
        AffineTransform::translation(-kept.minX(), -kept.minY()).then(AffineTransform::scale(scaleX, scaleY)), true);

    const std::optional<GraphicsImage> bubble = shaped(scaled);
    if (!bubble || bubble->isEmpty()) return std::nullopt;
    const ImageRect extent = bubble->extent();
    const ImagePoint origin = placement(extent.width, extent.height);
    // Measured on the shaped image, whose own origin is subtracted so that its lower-left corner
    // lands on the placement.
    return bubble->translated(origin.x - extent.minX(), origin.y - extent.minY());
}

std::optional<GraphicsImage> VideoCommentImage::shaped(const GraphicsImage& image) const
{
    const ImageRect bounds = image.extent();
    const BorderAttributes& border = attributes.borderAttributes;
    // A negative or NaN width counts as no border, so the exact comparison with 0 further down is
    // enough.
    const double borderWidth = border.width > 0 ? border.width : 0;
    const double radius = border.cornerRadius;

    // Clear outside the rounded rectangle: its mask is opaque there and clear inside.
    const GraphicsImage outsideMask = roundedRectangle(bounds, blackColor, borderWidth + radius)
                                          .compositedOver(GraphicsImage::constantColor(whiteColor))
                                          .cropped(bounds)
                                          .maskToAlpha();
    // The first image shows where the mask is opaque and the second elsewhere: clear outside the
    // shape, the picture inside.
    const GraphicsImage clipped = blended(GraphicsImage::constantColor(clearColor).cropped(bounds), image, outsideMask);
    if (clipped.isEmpty()) return std::nullopt;
    if (borderWidth == 0) return clipped;

    // The ring: the border colour between the outer rounded rectangle and the inner one.
    const GraphicsImage ring = roundedRectangle(bounds, border.color.rgba, radius);
    // A border of 4 on a 300 x 200 bubble leaves an inner rectangle of 292 x 192 from (4, 4).
    const ImageRect inner{bounds.x + borderWidth, bounds.y + borderWidth, bounds.width - 2 * borderWidth,
                          bounds.height - 2 * borderWidth};
    // A border that takes up half a side or more leaves no inside, hence the empty mask.
    const GraphicsImage insideMask =
        inner.isEmpty() ? GraphicsImage() : roundedRectangle(inner, whiteColor, radius).maskToAlpha();
    // The same mask rule the other way round: the picture stays inside, and the ring takes the
    // rest.
    const GraphicsImage bordered = blended(clipped, ring, insideMask);
    if (bordered.isEmpty()) return std::nullopt;
    return bordered;
}

ImagePoint VideoCommentImage::placement(double width, double height) const
{
    return anchoredOrigin(attributes.position, attributes.padding, width, height, renderRect);
}

// The fades and the full-screen effect both take their bubble from here, so a change in fitting or
// placement reaches them all together.
std::optional<GraphicsImage> plainVideoCommentBubble(const GraphicsImage& camera, const ImageRect& faceRect,
                                                     const VideoCommentAttributes& attributes,
                                                     const MediaSize& renderSize)
{
    const ImageRect frame = camera.extent();
    const VideoCommentImage bubble(camera, faceRect, attributes.fitted(frame.width, frame.height),
                                   {0, 0, renderSize.width, renderSize.height});
    return bubble.render();
}

} // namespace corvane
