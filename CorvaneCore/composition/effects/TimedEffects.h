#pragma once

#include "CorvaneCore/composition/effects/EffectProtocol.h"
#include "CorvaneCore/model/movie/EffectAttributes.h"
#include "platform/media/MediaSize.h"

#include <memory>

namespace corvane {

class Metadata;

// The effect object of a main-video effect, chosen by its exact (case-sensitive) name: "zoom",
// "zoomin", "zoomout", "appear", "disappear", "move", "focus" and "followmouse". Null for "none"
// and for every other name: the frame is then left as it is. The movie's start time places
// composition time zero in the recorded input.
std::unique_ptr<EffectProtocol> makeTimedEffect(const EffectAttributes& attributes, const MediaSize& renderSize,
                                                std::shared_ptr<const Metadata> metadata,
                                                const RationalTime& movieStartTime = RationalTime::zero());

} // namespace corvane
