#pragma once

#include "platform/graphics/GraphicsImage.h"
#include "platform/media/CompositionRequest.h"

#include <memory>
#include <optional>

namespace corvane {

// Puts a movie frame into the document's overlay picture: the frame is mapped onto the overlay's
// first inner shape (a device's screen, say) and the picture is drawn over it. One layer is made
// per frame request and asked once; it keeps the request alive to read its instruction. Nothing
// is logged: every overlay condition left unmet hands the frame back unchanged.
class OverlayCompositionLayer {
public:
    OverlayCompositionLayer(std::shared_ptr<const CompositionRequest> request, std::optional<GraphicsImage> inputImage);

    // The frame placed into the overlay, its extent starting at the origin with the size of the
    // overlay's outer rectangle; the very input frame when the overlay cannot be drawn; none
    // without an input frame; the empty image when the instruction carries no snapshot look.
    std::optional<GraphicsImage> image();

    // Where the frame landed, in the coordinates of the overlay's shapes (before the placed
    // image is moved to the origin); zero until image() has placed a frame.
    const ImageRect& imageExtend() const { return imageExtend_; }

private:
    std::shared_ptr<const CompositionRequest> request;
    std::optional<GraphicsImage> inputImage;
    ImageRect imageExtend_;
};

} // namespace corvane
