#pragma once

#include "CorvaneCore/composition/effects/EffectProtocol.h"
#include "CorvaneCore/model/movie/EffectAttributes.h"

namespace corvane {

// Zooms from the whole frame into the effect's first rectangle over the whole duration, eased
// with the enter curve. Without a rectangle the frame is left as it is.
class ZoomInEffect final : public EffectProtocol {
public:
    explicit ZoomInEffect(EffectAttributes attributes);

    AffineTransform transform() const override { return transform_; }
    std::optional<GraphicsImage> apply(const GraphicsImage& image, const EffectContext& context) override;

private:
    EffectAttributes attributes;
    AffineTransform transform_;
};

// Applies the share (0: whole frame, 1: the rectangle filling it) of a zoom towards the first
// rectangle of the attributes; shared by the zoom in and zoom out effects.
std::optional<GraphicsImage> applyZoomShare(const GraphicsImage& image, const EffectContext& context,
                                            const EffectAttributes& attributes, double share,
                                            AffineTransform& transform);

} // namespace corvane
