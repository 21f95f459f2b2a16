/*
 * Draws the camera bubble anew for each frame and passes it, in place of the camera image, to the
 * inherited disappear effect. The face rectangle and bubble attributes stay as given at
 * construction.
 */
#include "CorvaneCore/composition/effects/VideoCommentDisappearEffect.h"

#include "CorvaneCore/composition/effects/VideoCommentImage.h"

namespace corvane {

VideoCommentDisappearEffect::VideoCommentDisappearEffect(EffectAttributes effectAttributes, const ImageRect& face,
                                                         VideoCommentAttributes bubbleAttributes,
                                                         const MediaSize& size)
    : DisappearEffect(std::move(effectAttributes), size), faceRect(face),
      videoCommentAttributes(std::move(bubbleAttributes))
{
}

std::optional<GraphicsImage> VideoCommentDisappearEffect::apply(const GraphicsImage& camera,
                                                                const EffectContext& context)
{
    const std::optional<GraphicsImage> bubble =
        plainVideoCommentBubble(camera, faceRect, videoCommentAttributes, renderSize);
    if (!bubble) return std::nullopt;
    return DisappearEffect::apply(*bubble, context);
}

double VideoCommentDisappearEffect::opacity(const RationalTime& time) const
{
    // Written as a negation so that NaN counts as no duration, like zero and negative values. The
    // result is 0 because a finished fade-out leaves nothing visible.
    if (!(attributes.duration.cmTime().seconds() > 0)) return 0;
    return DisappearEffect::opacity(time);
}

} // namespace corvane
