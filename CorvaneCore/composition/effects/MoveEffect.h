#pragma once

#include "CorvaneCore/composition/effects/EffectProtocol.h"
#include "CorvaneCore/model/movie/EffectAttributes.h"
#include "platform/media/MediaSize.h"

namespace corvane {

// A zoom window of the first rectangle's size whose centre travels at constant speed along the
// polyline through the effect's points, over the whole duration. It is eased in from the whole
// frame over the enter duration and back out over the exit duration, both with the enter curve.
// Without a rectangle or a point, or while the path's point lies outside the frame, the frame is
// left as it is.
class MoveEffect final : public EffectProtocol {
public:
    MoveEffect(EffectAttributes attributes, const MediaSize& renderSize);

    AffineTransform transform() const override { return transform_; }
    std::optional<GraphicsImage> apply(const GraphicsImage& image, const EffectContext& context) override;

    // The part of the frame that fills it at the local time; none where the frame is left as it is.
    std::optional<wren::Rect> window(const wren::Rect& frame, const RationalTime& time) const;

private:
    // The point of the path at the local time, in the frame's coordinates.
    wren::Point pathPoint(const wren::Rect& frame, const RationalTime& time) const;

    EffectAttributes attributes;
    MediaSize renderSize; // kept as the compositor hands it; the move does not read it
    AffineTransform transform_;
};

} // namespace corvane
