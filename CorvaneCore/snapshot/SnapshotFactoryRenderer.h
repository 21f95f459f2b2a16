#pragma once

#include "CorvaneCore/snapshot/StillRenderer.h"

#include <memory>

namespace corvane {

// The still road of the snapshot factory: code through its text bitmap and finish, pictures
// through its finish, exactly as a factory renders a still. Frame times do not change the picture.
class SnapshotFactoryRenderer final : public StillRenderer {
public:
    std::optional<QImage> render(const SnapshotAttributes& attributes, const StillContent& content,
                                 RationalTime time) const override;
    std::optional<Raster> renderRaster(const SnapshotAttributes& attributes, const StillContent& content,
                                       RationalTime time) const override;
    std::optional<GraphicsImage> recipe(const SnapshotAttributes& attributes,
                                        const StillContent& content) const override;
    wren::Size size(const SnapshotAttributes& attributes, const StillContent& content) const override;

    // One shared instance: the renderer keeps no state.
    static std::shared_ptr<const StillRenderer> shared();
};

} // namespace corvane
