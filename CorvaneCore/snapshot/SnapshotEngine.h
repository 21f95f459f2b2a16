#pragma once

#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "CorvaneCore/snapshot/Layout.h"
#include "platform/graphics/GraphicsImage.h"

#include <optional>

namespace corvane {

// Turns a content image into a finished snapshot recipe: the content laid out on its canvas with
// background, border and rounded corners, drop shadow, rotation and perspective, logo, overlay
// and annotations, then fitted into the final size. The window frame is not drawn here (code
// snapshots arrive with it already drawn). One engine is used by one thread at a time; the parts
// that do not depend on the content are made once and shared by every render.
class SnapshotEngine {
public:
    explicit SnapshotEngine(SnapshotAttributes snapshotAttributes);

    // Lays out for content images of the size and makes the layout, background and logo ahead
    // of the renders. Call again when the size of the content changes.
    void prepare(wren::Size size);

    // The snapshot of the content. Without prepare, the first render lays out for its content's
    // size and every later render keeps that layout. The canvas is the layout's, snapped to
    // whole pixels; a canvas past maximumCanvasArea gives the empty image, with a log entry.
    GraphicsImage render(const GraphicsImage& content);

    // The render in parts, for a caller that keeps the backdrop between renders: the placed
    // content drawn over the backdrop of a content of the same alpha gives render's pixels.
    //
    // What render draws the content over, cropped to the canvas: the background colour, the
    // background, the logo and the content's shadow, which follows the content's alpha alone.
    // The empty image when the canvas is refused, as by render.
    GraphicsImage backdrop(const GraphicsImage& content);
    // The content as render draws it on the canvas, without its shadow: placed, bordered, turned
    // and tilted. The empty image when the canvas is refused.
    GraphicsImage placedContent(const GraphicsImage& content);
    // The snapshot of placed content over a backdrop, with the annotations, fitted into the
    // final size. Where the placed content is opaque the backdrop does not show.
    GraphicsImage renderPlaced(const GraphicsImage& placed, const GraphicsImage& backdrop) const;
    // The canvas in whole pixels, from the origin; empty before a layout.
    ImageRect canvas() const { return layout_ ? canvasRect() : ImageRect{}; }

    const SnapshotAttributes& snapshotAttributes() const { return snapshotAttributes_; }
    const std::optional<Layout>& layout() const { return layout_; }
    const std::optional<wren::Size>& preparedSize() const { return preparedSize_; }

private:
    struct ArrangedContent {
        GraphicsImage placed;
        std::optional<GraphicsImage> shadow;
    };

    // Lays out for the content when not prepared; false, logged, when the canvas is refused.
    bool readyFor(const GraphicsImage& content);
    // The content placed, bordered, turned and tilted on the canvas, with its shadow when asked.
    ArrangedContent arranged(const GraphicsImage& content, bool withShadow) const;
    // The background colour, background and logo over the canvas.
    GraphicsImage base() const;
    // The annotations drawn over the snapshot, fitted into the final size.
    GraphicsImage finished(GraphicsImage snapshot) const;
    // The background colour, background and logo, made for the layout: anew when `replace`,
    // else only those not made yet.
    void makeSharedParts(bool replace);
    GraphicsImage placeContent(const GraphicsImage& image, const ImageRect& rect) const;
    // The layout's canvas in whole pixels, from the origin.
    ImageRect canvasRect() const;

    SnapshotAttributes snapshotAttributes_;
    std::optional<Layout> layout_;
    std::optional<wren::Size> preparedSize_;
    std::optional<GraphicsImage> backgroundColorImage_;
    std::optional<GraphicsImage> backgroundImage_;
    std::optional<GraphicsImage> logo_;
};

} // namespace corvane
