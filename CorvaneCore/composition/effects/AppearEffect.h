#pragma once

#include "CorvaneCore/composition/effects/EffectProtocol.h"
#include "CorvaneCore/model/movie/EffectAttributes.h"
#include "platform/media/MediaSize.h"

namespace corvane {

// Fades the frame in over the effect's whole duration along a smoothstep: transparent at its
// start, opaque at its end. The camera bubble's appear effect builds on it.
class AppearEffect : public EffectProtocol {
public:
    AppearEffect(EffectAttributes attributes, const MediaSize& renderSize);

    AffineTransform transform() const override { return transform_; }
    std::optional<GraphicsImage> apply(const GraphicsImage& image, const EffectContext& context) override;

protected:
    // The frame's opacity at the local time: the smoothstep of its share of the duration.
    virtual double opacity(const RationalTime& time) const;

    EffectAttributes attributes;
    MediaSize renderSize; // kept for the camera bubble; the fade does not read it
    AffineTransform transform_;
};

// The reverse of AppearEffect: opaque at the start, transparent at the end.
class DisappearEffect : public AppearEffect {
public:
    using AppearEffect::AppearEffect;

protected:
    double opacity(const RationalTime& time) const override;
};

// (3 − 2x)·x² of the time's share of the duration, the share clamped to [0, 1]; a share that
// is not a number (a zero duration at time zero, say) counts as 0.
double smoothstepProgress(const RationalTime& time, const RationalTime& duration);

} // namespace corvane
