#pragma once

#include "CorvaneCore/composition/SnapshotBackdropCache.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "CorvaneCore/snapshot/SnapshotEngine.h"
#include "commons/geometry/Size.h"
#include "platform/graphics/GraphicsImage.h"
#include "platform/media/CompositionRequest.h"

#include <memory>
#include <optional>

namespace corvane {

// Draws the document's snapshot look around a movie frame (background, logo, overlay, shadow,
// border and padding, rotation and perspective, annotations) with the engine of still snapshots,
// adapted to a moving picture: the dynamic background follows the frame's time and annotations
// show only in their time range. One layer and one engine serve one frame request. With a
// backdrop cache, what lies under the frame (background, and the frame's shadow while the
// frame's alpha stays the same) is made once for the instruction and drawn from the cache in
// the frames after, with the same pixels; a dynamic background is made anew in every frame, and
// nothing is drawn under a frame that covers the canvas opaquely. Graphics images render
// without a shared rendering context, so the layer takes none.
class SnapshotCompositionLayer {
public:
    // `ingoreOverlay`: the overlay layer has already put the frame into the overlay picture.
    // `imposedSize`: the content size the snapshot is laid out for; none: the frame's own size.
    // `backdropCache`: kept by the caller across frames, or null for none.
    SnapshotCompositionLayer(std::shared_ptr<const CompositionRequest> request, bool ingoreOverlay,
                             std::optional<wren::Size> imposedSize, std::optional<GraphicsImage> inputImage,
                             SnapshotBackdropCache* backdropCache = nullptr);

    // The decorated frame; the empty image without a frame or without a snapshot look.
    GraphicsImage image() const;

private:
    // The decorated frame when the placed frame covers the whole canvas: with nothing under it
    // when it is opaque all over.
    std::optional<GraphicsImage> coveringContent(SnapshotEngine& engine) const;

    std::shared_ptr<const CompositionRequest> request;
    bool ingoreOverlay = false;
    std::optional<wren::Size> imposedSize;
    std::optional<GraphicsImage> inputImage;
    SnapshotBackdropCache* backdropCache = nullptr;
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

// Whether what the look draws under the content is the same in every frame whose content has
// the same alpha: not with a dynamic background, and not when the content is shadowed inside an
// overlay picture drawn here (whose shadow may follow more than the content's alpha).
bool hasStaticBackdrop(const SnapshotAttributes& attributes);

// The image's pixels over its extent; none for an extent without area, infinite, or not of
// whole pixels.
std::optional<Raster> renderedPixels(const GraphicsImage& image);

// Whether every pixel is opaque.
bool isOpaque(const Raster& pixels);

} // namespace snapshotlayer

} // namespace corvane
