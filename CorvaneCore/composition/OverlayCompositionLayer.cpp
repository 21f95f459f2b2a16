/*
 * Checks in turn whether the frame's instruction and its overlay allow a drawing, then has
 * overlayImage() combine frame and overlay and shifts the result to the origin. Each unmet overlay
 * condition returns the input frame itself.
 */
#include "CorvaneCore/composition/OverlayCompositionLayer.h"

#include "CorvaneCore/composition/CorvaneVideoCompositionInstruction.h"
#include "CorvaneCore/snapshot/SnapshotOverlayImage.h"

namespace corvane {

OverlayCompositionLayer::OverlayCompositionLayer(std::shared_ptr<const CompositionRequest> frameRequest,
                                                 std::optional<GraphicsImage> frame)
    : request(std::move(frameRequest)), inputImage(std::move(frame))
{
}

std::optional<GraphicsImage> OverlayCompositionLayer::image()
{
    const CorvaneVideoCompositionInstruction* payload =
        request ? CorvaneVideoCompositionInstruction::of(request->instruction()) : nullptr;
    // Tested before the frame: when both the look and the frame are missing, the answer is the
    // empty image, not none.
    if (!payload || !payload->snapshotAttributes) return GraphicsImage();
    if (!inputImage) return std::nullopt;

    const SnapshotAttributes& attributes = *payload->snapshotAttributes;
    if (!attributes.drawOverlay) return inputImage;
    const OverlayAttributes& overlay = attributes.overlayAttributes;
    if (!overlay.image || !overlay.image->hasPicture()) return inputImage;
    if (overlay.outerShape.rect() == wren::Rect()) return inputImage;
    if (overlay.innerShapes.empty()) return inputImage;

    ImageRect mapped;
    const std::optional<GraphicsImage> drawn = overlayImage(overlay, *inputImage, &mapped);
    // An outer rectangle without width or height crops the picture to nothing; the frame is kept
    // rather than blanked.
    if (!drawn || drawn->isEmpty()) return inputImage;
    // Stored only here, so after an early return imageExtend_ still holds its zero rectangle.
    imageExtend_ = mapped;
    const ImageRect extent = drawn->extent();
    // An extent starting at (10, 20) is moved by (-10, -20).
    return drawn->transformed(AffineTransform::translation(-extent.minX(), -extent.minY()), true);
}

} // namespace corvane
