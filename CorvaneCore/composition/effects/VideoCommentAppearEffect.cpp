/*
 * Draws the camera bubble anew for each frame and passes it to the inherited appear effect, which
 * treats it as its input image. The face rectangle is set at construction, so every frame uses the
 * same one.
 */
#include "CorvaneCore/composition/effects/VideoCommentAppearEffect.h"

#include "CorvaneCore/composition/effects/VideoCommentImage.h"

namespace corvane {

VideoCommentAppearEffect::VideoCommentAppearEffect(EffectAttributes effectAttributes, const ImageRect& face,
                                                   VideoCommentAttributes bubbleAttributes,
                                                   const MediaSize& size)
    : AppearEffect(std::move(effectAttributes), size), faceRect(face),
      videoCommentAttributes(std::move(bubbleAttributes))
{
}

std::optional<GraphicsImage> VideoCommentAppearEffect::apply(const GraphicsImage& camera, const EffectContext& context)
{
    const std::optional<GraphicsImage> bubble =
        plainVideoCommentBubble(camera, faceRect, videoCommentAttributes, renderSize);
    if (!bubble) return std::nullopt;
    return AppearEffect::apply(*bubble, context);
}

double VideoCommentAppearEffect::opacity(const RationalTime& time) const
{
    // The negated comparison also catches a NaN or negative duration, so the inherited curve only
    // sees durations above zero.
    if (!(attributes.duration.cmTime().seconds() > 0)) return 1;
    return AppearEffect::opacity(time);
}

} // namespace corvane
