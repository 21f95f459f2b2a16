#pragma once

#include "CorvaneCore/composition/effects/AppearEffect.h"
#include "CorvaneCore/model/movie/VideoCommentAttributes.h"

namespace corvane {

// The camera bubble fading in over the effect's duration. apply() takes the camera frame and
// gives the placed bubble with its opacity, or none when the bubble cannot be drawn.
class VideoCommentAppearEffect : public AppearEffect {
public:
    VideoCommentAppearEffect(EffectAttributes attributes, const ImageRect& faceRect,
                             VideoCommentAttributes videoCommentAttributes, const MediaSize& renderSize);

    std::optional<GraphicsImage> apply(const GraphicsImage& camera, const EffectContext& context) override;

protected:
    // A fade without duration is over as soon as it starts: the bubble is fully there.
    double opacity(const RationalTime& time) const override;

private:
    ImageRect faceRect;
    VideoCommentAttributes videoCommentAttributes;
};

} // namespace corvane
