#pragma once

#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "CorvaneCore/snapshot/SnapshotContent.h"
#include "commons/geometry/Size.h"
#include "platform/graphics/GraphicsImage.h"
#include "platform/media/RationalTime.h"

#include <QImage>

#include <memory>
#include <optional>

namespace corvane {

// The still road as the builder and the animated factory use it: every still, and every frame of
// an animated text or picture, is rendered through it exactly as a snapshot factory renders one
// still (SnapshotFactoryRenderer). The attributes are taken as given: the callers turn the overlay
// off for code.
class StillRenderer {
public:
    virtual ~StillRenderer() = default;

    // The finished snapshot (code drawn with its window frame, or the picture, with its
    // background and decorations), or none when the render fails. `time` is the moment of the
    // frame in an animated sequence, zero for a still.
    virtual std::optional<QImage> render(const SnapshotAttributes& attributes, const StillContent& content,
                                         RationalTime time) const = 0;
    // The same still in the graphics layer's bottom-up rows, for callers that read the pixels
    // themselves. Renderers that make a raster first give it without turning its rows.
    virtual std::optional<Raster> renderRaster(const SnapshotAttributes& attributes, const StillContent& content,
                                               RationalTime time) const
    {
        auto image = render(attributes, content, time);
        if (!image || image->isNull()) return std::nullopt;
        return Raster::fromQImage(std::move(*image));
    }
    // The snapshot as a recipe that the caller renders; none when it cannot be made.
    virtual std::optional<GraphicsImage> recipe(const SnapshotAttributes& attributes,
                                                const StillContent& content) const = 0;
    // The size of the finished snapshot in pixels, known before rendering.
    virtual wren::Size size(const SnapshotAttributes& attributes, const StillContent& content) const = 0;
};

} // namespace corvane
