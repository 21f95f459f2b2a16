#pragma once

#include "CorvaneCore/composition/effects/AppearEffect.h"
#include "CorvaneCore/composition/effects/VideoCommentImage.h"
#include "CorvaneCore/model/movie/VideoCommentAttributes.h"

namespace corvane {

// The camera bubble fading in (over AppearEffect) or out (over DisappearEffect) over the effect's
// duration. apply() takes the camera frame and gives the placed bubble with its opacity, or none
// when the bubble cannot be drawn.
template <class Fade>
class VideoCommentFadeEffect : public Fade {
public:
    VideoCommentFadeEffect(EffectAttributes effectAttributes, const ImageRect& face,
                           VideoCommentAttributes bubbleAttributes, const MediaSize& size)
        : Fade(std::move(effectAttributes), size), faceRect(face), videoCommentAttributes(std::move(bubbleAttributes))
    {
    }

    std::optional<GraphicsImage> apply(const GraphicsImage& camera, const EffectContext& context) override
    {
        const auto bubble = plainVideoCommentBubble(camera, faceRect, videoCommentAttributes, this->renderSize);
        if (!bubble) return std::nullopt;
        return Fade::apply(*bubble, context);
    }

private:
    ImageRect faceRect;
    VideoCommentAttributes videoCommentAttributes;
};

using VideoCommentAppearEffect = VideoCommentFadeEffect<AppearEffect>;
using VideoCommentDisappearEffect = VideoCommentFadeEffect<DisappearEffect>;

} // namespace corvane
