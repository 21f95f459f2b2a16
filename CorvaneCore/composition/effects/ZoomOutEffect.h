#pragma once

#include "CorvaneCore/composition/effects/EffectProtocol.h"
#include "CorvaneCore/model/movie/EffectAttributes.h"

namespace corvane {

// The reverse of ZoomInEffect: starts on the effect's first rectangle and zooms out to the whole
// frame over the whole duration, eased with the exit curve.
class ZoomOutEffect final : public EffectProtocol {
public:
    explicit ZoomOutEffect(EffectAttributes attributes);

    AffineTransform transform() const override { return transform_; }
    std::optional<GraphicsImage> apply(const GraphicsImage& image, const EffectContext& context) override;

private:
    EffectAttributes attributes;
    AffineTransform transform_;
};

} // namespace corvane
