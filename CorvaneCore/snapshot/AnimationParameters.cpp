/*
 * Derives a sequence's numbers from the animation attributes' timing, passing on its error and
 * also refusing a duration that is not above zero, before anything is filled in.
 */
#include "CorvaneCore/snapshot/AnimationParameters.h"

namespace corvane {

std::expected<AnimationParameters, CorvaneErrors> makeAnimationParameters(const SnapshotAttributes& snapshotAttributes,
                                                                          const AnimationAttributes& animationAttributes)
{
    const auto timing = animationAttributes.timing();
    if (!timing) return std::unexpected(timing.error());
    // timing() accepts a duration of 0; a sequence needs time to run in.
    if (!(animationAttributes.duration > 0)) return std::unexpected(CorvaneErrors(CorvaneErrorCode::badAnimationParam));

    AnimationParameters parameters;
    parameters.snapshotAttributes = snapshotAttributes;
    parameters.animationAttributes = animationAttributes;
    parameters.framesPerSecond = timing->framesPerSecond;
    parameters.frameCount = timing->frameCount;
    parameters.frameStep = timing->frameStep;
    // Built from whole ticks, so it can fall short of the requested duration: 1 s at 7 frames per
    // second has a step of 85 and lasts 595 of 600 ticks.
    parameters.totalDuration = RationalTime(timing->totalLength, AnimationTiming::timeScale);
    return parameters;
}

} // namespace corvane
