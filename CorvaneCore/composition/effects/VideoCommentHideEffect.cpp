/*
 * Hides the bubble by borrowing the two fade effects: apply() builds a fresh one for each frame
 * that needs it, fading out over the enter duration and in over the exit duration. In between it
 * returns an empty image, which is a result of its own and differs from the none that a fade gives
 * for a bubble it cannot draw.
 */
#include "CorvaneCore/composition/effects/VideoCommentHideEffect.h"

#include "CorvaneCore/composition/effects/VideoCommentFadeEffect.h"
#include "CorvaneCore/composition/effects/VideoCommentEffectTiming.h"

namespace corvane {

VideoCommentHideEffect::VideoCommentHideEffect(EffectAttributes effectAttributes, const ImageRect& face,
                                               VideoCommentAttributes bubbleAttributes,
                                               const MediaSize& size)
    : attributes(std::move(effectAttributes)), faceRect(face),
      videoCommentAttributes(std::move(bubbleAttributes)), renderSize(size)
{
}

std::optional<GraphicsImage> VideoCommentHideEffect::apply(const GraphicsImage& camera, const EffectContext& context)
{
    const RationalTime& time = context.time;
    const auto [enter, exit] = enterExitDurations(attributes);
    const RationalTime exitStart = attributes.duration.cmTime() - exit;
    EffectContext fadeContext{time, context.compositionTime, true, {}, {}};

    if (time < enter) {
        VideoCommentDisappearEffect fadeOut(fadeAttributes("disappear", enter), faceRect, videoCommentAttributes,
                                            renderSize);
        return fadeOut.apply(camera, fadeContext);
    }
    if (time < exitStart) return GraphicsImage();
    // The fade-in starts at 0, so the time is made relative to the exit: with a 5 s effect and a 1
    // s exit, 4.25 s becomes 0.25 s.
    fadeContext.time = time - exitStart;
    VideoCommentAppearEffect fadeIn(fadeAttributes("appear", exit), faceRect, videoCommentAttributes, renderSize);
    return fadeIn.apply(camera, fadeContext);
}

} // namespace corvane
