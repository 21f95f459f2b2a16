#pragma once

#include "CorvaneCore/model/snapshot/OverlayAttributes.h"
#include "CorvaneCore/snapshot/Layout.h"
#include "platform/graphics/GraphicsImage.h"

#include <optional>

namespace corvane {

// The overlay picture's outer rectangle with the content shown in the first inner shape that it
// can be mapped into: fitted and centred in the shape's box over the back colour, rounded, then
// stretched onto the quadrilateral, under the picture. The mapped content's extent is written
// to `mappedRect` when the content is shown. The shapes are taken within the picture
// (OverlayAttributes::clampedToPicture), so the image is never larger than the picture. None
// without an overlay picture.
std::optional<GraphicsImage> overlayImage(const OverlayAttributes& overlay, const GraphicsImage& content,
                                          ImageRect* mappedRect = nullptr);

// The overlay image around the content, scaled onto the layout's content rectangle; the content
// unchanged when there is no overlay image.
GraphicsImage placeOverlay(const GraphicsImage& content, const Layout& layout, const OverlayAttributes& overlay);

} // namespace corvane
