#pragma once

#include "CorvaneCore/imaging/CorvaneErrors.h"
#include "CorvaneCore/model/snapshot/AnimationAttributes.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "platform/media/RationalTime.h"

#include <cstdint>
#include <expected>

namespace corvane {

// The numbers of one frame sequence. Frame i is at i × frameStep on the time scale 600.
struct AnimationParameters {
    SnapshotAttributes snapshotAttributes;
    AnimationAttributes animationAttributes;
    std::int32_t timeScale = AnimationTiming::timeScale;
    std::int64_t framesPerSecond = 0; // the frame rate truncated toward zero
    std::int64_t frameCount = 0;      // duration × framesPerSecond, truncated toward zero
    std::int64_t frameStep = 0;       // 600 ÷ framesPerSecond in whole ticks
    RationalTime totalDuration;       // frameCount × frameStep ticks

    // The time of frame `index`.
    RationalTime frameTime(std::int64_t index) const { return {index * frameStep, timeScale}; }
};

// Refuses with badAnimationParam, before anything is rendered, a frame rate that gives no whole
// frame per second or more frames per second than the time scale has ticks, a duration that is
// not above 0 or not finite, and counts beyond 64 bits.
std::expected<AnimationParameters, CorvaneErrors> makeAnimationParameters(const SnapshotAttributes& snapshotAttributes,
                                                                          const AnimationAttributes& animationAttributes);

} // namespace corvane
