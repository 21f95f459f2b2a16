#pragma once

#include "CorvaneCore/composition/EffectTimeIndex.h"
#include "CorvaneCore/composition/effects/EffectProtocol.h"
#include "CorvaneCore/model/movie/EffectAttributes.h"
#include "platform/media/MediaSize.h"

#include <functional>
#include <memory>
#include <optional>

namespace corvane {

class Metadata;
struct MovieAttributes;

// The time inside an effect at the composition time: the time minus the effect's start, when the
// effect runs then (start ≤ time ≤ start + duration, both ends included). None when it does not
// run, and for an effect whose start or duration has no media time (not finite, beyond 64 bits).
std::optional<RationalTime> effectLocalTime(const EffectAttributes& effect, const RationalTime& time);

// What one frame hands to the effects of the main video.
struct EffectFrame {
    RationalTime compositionTime;
    MediaSize renderSize;
    ImageRect sourceRect;  // the main-video frame's extent
    ImageRect contentRect; // where the video lies inside the frame image
};

// Makes the effect object of an effect; null when its name makes no effect. Empty: makeTimedEffect.
using TimedEffectMaker = std::function<std::unique_ptr<EffectProtocol>(
    const EffectAttributes& attributes, const MediaSize& renderSize, std::shared_ptr<const Metadata> metadata)>;

// The movie's timed effects that run at the frame's time, chained in list order: each works on
// the image the one before it gave, and the transforms are concatenated (the earlier first). An
// unknown name ("none" too) leaves the image as it is. None when a running effect gives no image.
// `running` is the index of the movie's effects; without one every effect is looked at.
std::optional<TransformedCIImage> applyEffects(const GraphicsImage& image, const EffectFrame& frame,
                                               const MovieAttributes& movieAttributes,
                                               std::shared_ptr<const Metadata> metadata,
                                               const TimedEffectMaker& maker = {},
                                               const EffectTimeIndex* running = nullptr);

// One effect over the image at the local time; the image with the identity transform when the
// name makes no effect, none when the effect gives no image.
std::optional<TransformedCIImage> makeEffect(const EffectAttributes& attributes, const GraphicsImage& image,
                                             const RationalTime& localTime, const EffectFrame& frame,
                                             const MovieAttributes& movieAttributes,
                                             std::shared_ptr<const Metadata> metadata,
                                             const TimedEffectMaker& maker = {});

} // namespace corvane
