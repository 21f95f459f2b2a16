#pragma once

#include "CorvaneCore/composition/effects/EffectProtocol.h"
#include "CorvaneCore/model/movie/EffectAttributes.h"
#include "CorvaneCore/model/movie/VideoCommentAttributes.h"
#include "platform/media/MediaSize.h"

namespace corvane {

// Hides the camera bubble for a while: it fades out over the enter duration, stays away, and
// fades back in over the exit duration (both doubled for effects longer than 2 s). apply() takes
// the camera frame and gives the fading bubble, or the empty image while the bubble is away.
class VideoCommentHideEffect : public EffectProtocol {
public:
    VideoCommentHideEffect(EffectAttributes attributes, const ImageRect& faceRect,
                           VideoCommentAttributes videoCommentAttributes, const MediaSize& renderSize);

    AffineTransform transform() const override { return transform_; }
    std::optional<GraphicsImage> apply(const GraphicsImage& camera, const EffectContext& context) override;

private:
    EffectAttributes attributes;
    ImageRect faceRect;
    VideoCommentAttributes videoCommentAttributes;
    MediaSize renderSize;
    AffineTransform transform_;
};

} // namespace corvane
