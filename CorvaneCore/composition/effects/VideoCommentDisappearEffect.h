#pragma once

#include "CorvaneCore/composition/effects/AppearEffect.h"
#include "CorvaneCore/model/movie/VideoCommentAttributes.h"

namespace corvane {

// The camera bubble fading out over the effect's duration. apply() takes the camera frame and
// gives the placed bubble with its opacity, or none when the bubble cannot be drawn.
class VideoCommentDisappearEffect : public DisappearEffect {
public:
    VideoCommentDisappearEffect(EffectAttributes attributes, const ImageRect& faceRect,
                                VideoCommentAttributes videoCommentAttributes, const MediaSize& renderSize);

    std::optional<GraphicsImage> apply(const GraphicsImage& camera, const EffectContext& context) override;

protected:
    // A fade without duration is over as soon as it starts: the bubble is gone.
    double opacity(const RationalTime& time) const override;

private:
    ImageRect faceRect;
    VideoCommentAttributes videoCommentAttributes;
};

} // namespace corvane
