/*
 * Turns an animated snapshot's duration and frame rate into whole frames on the 1/600 s scale, and
 * codes these settings as JSON. Decoding does not check the ranges; timing does, and returns an
 * error for values it cannot use.
 */
#include "CorvaneCore/model/snapshot/AnimationAttributes.h"

#include <cmath>
#include <limits>

namespace corvane {
namespace {

std::unexpected<CorvaneErrors> badParameter()
{
    return std::unexpected(CorvaneErrors(CorvaneErrorCode::badAnimationParam));
}

} // namespace

std::expected<AnimationTiming, CorvaneErrors> AnimationAttributes::timing() const
{
    constexpr double int64Limit = 0x1p63; // 2^63, the first value beyond std::int64_t
    // The upper bound is 601, exclusive, because the rate is truncated next: 600.9 becomes 600
    // with a step of 1, while 601 would give a step of 0.
    if (!std::isfinite(frameRate) || frameRate < 1 || frameRate >= AnimationTiming::timeScale + 1) return badParameter();
    if (!std::isfinite(duration) || duration < 0) return badParameter();

    AnimationTiming timing;
    timing.framesPerSecond = static_cast<std::int64_t>(frameRate);
    // The truncated rate is used here: 2.5 s at 15.9 gives 15 × 2.5 = 37.5, so 37 frames, with a
    // step of 40 and a length of 1480.
    const double frames = std::trunc(duration * static_cast<double>(timing.framesPerSecond));
    // This must precede the cast, which is undefined for a double beyond the integer's range.
    if (frames >= int64Limit) return badParameter();
    timing.frameCount = static_cast<std::int64_t>(frames);
    timing.frameStep = AnimationTiming::timeScale / timing.framesPerSecond;
    // Dividing the limit avoids overflowing the product itself; the step is at least 1 here.
    if (timing.frameCount > std::numeric_limits<std::int64_t>::max() / timing.frameStep) return badParameter();
    timing.totalLength = timing.frameCount * timing.frameStep;
    timing.frameDuration = 1.0 / static_cast<double>(timing.framesPerSecond);
    return timing;
}

DecodeStatus decodeValue(const Json& json, AnimationAttributes& value)
{
    // fromValue, toValue and animationDuration are never read back: they come out as 0.
    value.fromValue = value.toValue = value.animationDuration = 0;
    KeyedReader in(json);
    in("duration", value.duration)("frameRate", value.frameRate);
    return in.finish();
}

Encoded encodeValue(const AnimationAttributes& value)
{
    KeyedWriter out;
    out("duration", value.duration)("frameRate", value.frameRate)("fromValue", value.fromValue)("toValue", value.toValue)(
        "animationDuration", value.animationDuration);
    return std::move(out).finish();
}

} // namespace corvane
