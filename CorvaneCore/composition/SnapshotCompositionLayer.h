#pragma once

#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "commons/geometry/Size.h"
#include "platform/graphics/GraphicsImage.h"
#include "platform/media/CompositionRequest.h"

#include <memory>
#include <optional>

namespace corvane {

// Draws the document's snapshot look around a movie frame (background, logo, overlay, shadow,
// border and padding, rotation and perspective, annotations) with the engine of still snapshots,
// adapted to a moving picture: the dynamic background follows the frame's time and annotations
// show only in their time range. One layer and one engine serve one frame request; nothing is
// kept between frames. Graphics images render without a shared rendering context, so the layer
// takes none.
class SnapshotCompositionLayer {
public:
    // `ingoreOverlay`: the overlay layer has already put the frame into the overlay picture.
    // `imposedSize`: the content size the snapshot is laid out for; none: the frame's own size.
    SnapshotCompositionLayer(std::shared_ptr<const CompositionRequest> request, bool ingoreOverlay,
                             std::optional<wren::Size> imposedSize, std::optional<GraphicsImage> inputImage);

    // The decorated frame; the empty image without a frame or without a snapshot look.
    GraphicsImage image() const;

private:
    std::shared_ptr<const CompositionRequest> request;
    bool ingoreOverlay = false;
    std::optional<wren::Size> imposedSize;
    std::optional<GraphicsImage> inputImage;
};

// Helpers of the layer, open to tests.
namespace snapshotlayer {

// The annotations whose time range holds the time (start ≤ time < start + duration, with start
// and duration truncated to whole units), in order. One whose start or duration has no media time
// (not finite, beyond 64 bits) or whose duration is negative is never shown.
std::vector<AnnotationAttributes> annotationsShown(const std::vector<AnnotationAttributes>& annotations,
                                                   const RationalTime& time);

// The document's look as drawn around the movie frame at the time: no window frame, a black
// background colour, the dynamic background at that time, rotation and perspective only with
// effects, the overlay only when it is not drawn yet, the annotations of that time, no e-mail
// redaction. Everything else stays.
SnapshotAttributes movieFrameAttributes(const SnapshotAttributes& attributes, const RationalTime& time,
                                        bool applyEffects, bool ingoreOverlay);

} // namespace snapshotlayer

} // namespace corvane
