#include "CorvaneCore/composition/effects/VideoCommentEffectTiming.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvane {
namespace {

RationalTime numericOrZero(const RationalTime& time) { return time.isNumeric() ? time : RationalTime::zero(); }

// The value doubled over the same scale; invalid when the value no longer fits.
RationalTime doubled(const RationalTime& time)
{
    std::int64_t value = 0;
    if (__builtin_mul_overflow(time.value, std::int64_t{2}, &value)) return RationalTime::invalid();
    return {value, time.timeScale};
}

} // namespace

EnterExitDurations enterExitDurations(const EffectAttributes& attributes)
{
    EnterExitDurations durations{numericOrZero(attributes.enterDuration.cmTime()),
                                 numericOrZero(attributes.exitDuration.cmTime())};
    const RationalTime duration = attributes.duration.cmTime();
    if (duration.isNumeric() && duration > bestDurationForEnterExit) {
        durations.enter = numericOrZero(doubled(durations.enter));
        durations.exit = numericOrZero(doubled(durations.exit));
    }
    return durations;
}

RationalTime half(const RationalTime& time)
{
    if (!time.isNumeric()) return time;
    if (time.timeScale <= std::numeric_limits<std::int32_t>::max() / 2) return {time.value, time.timeScale * 2};
    if (time.value % 2 == 0) return {time.value / 2, time.timeScale};
    // A scale that cannot double: the nearest unit of the scale is as close as it gets.
    return RationalTime::fromSeconds(time.seconds() / 2, time.timeScale);
}

EffectAttributes fadeAttributes(const char* effectName, const RationalTime& duration)
{
    EffectAttributes fade;
    fade.effectName = effectName;
    fade.startTime = MediaTime{0, 1};
    fade.duration = MediaTime{static_cast<double>(duration.value), duration.timeScale};
    return fade;
}

} // namespace corvane
