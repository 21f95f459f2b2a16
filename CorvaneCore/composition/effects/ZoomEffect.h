#pragma once

#include "CorvaneCore/composition/effects/EffectProtocol.h"
#include "CorvaneCore/model/movie/EffectAttributes.h"

namespace corvane {

// Zooms into the effect's first rectangle: eased in from the whole frame over the enter
// duration, held, and eased back out over the exit duration. The rectangle is kept inside the
// frame. Without a rectangle the frame is left as it is.
class ZoomEffect final : public EffectProtocol {
public:
    explicit ZoomEffect(EffectAttributes attributes);

    AffineTransform transform() const override { return transform_; }
    std::optional<GraphicsImage> apply(const GraphicsImage& image, const EffectContext& context) override;

    // The part of a frame of the size that fills it at the local time.
    std::optional<wren::Rect> window(const wren::Size& frameSize, const RationalTime& time) const;

private:
    EffectAttributes attributes;
    AffineTransform transform_;
};

} // namespace corvane
