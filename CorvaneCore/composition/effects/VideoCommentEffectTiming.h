#pragma once

#include "CorvaneCore/composition/effects/EffectGeometry.h"
#include "CorvaneCore/model/movie/EffectAttributes.h"
#include "platform/media/RationalTime.h"

namespace corvane {

// The hide and full-screen effects of the camera bubble give an effect longer than this twice
// the enter and exit durations it was given, so that long effects do not animate abruptly.
inline constexpr RationalTime bestDurationForEnterExit{2, 1};

struct EnterExitDurations {
    RationalTime enter;
    RationalTime exit;
};

// The effect's enter and exit durations, each doubled when the effect lasts longer than
// bestDurationForEnterExit. A duration without a numeric time counts as zero.
EnterExitDurations enterExitDurations(const EffectAttributes& attributes);

// Exactly half the time: the time scale is doubled rather than the value halved, so that odd
// values keep their fraction.
RationalTime half(const RationalTime& time);

// The effect attributes of a fade of the camera bubble, named "appear" or "disappear", starting
// at 0 and lasting the duration.
EffectAttributes fadeAttributes(const char* effectName, const RationalTime& duration);

} // namespace corvane
