#pragma once

#include "CorvaneCore/composition/effects/EffectProtocol.h"
#include "CorvaneCore/model/movie/EffectAttributes.h"
#include "CorvaneCore/model/movie/VideoCommentAttributes.h"
#include "platform/media/MediaSize.h"

namespace corvane {

// Brings the camera bubble to full screen: during the first half of the enter duration the
// bubble moves to the centre of the render area, during the second half it grows into the
// largest rectangle of the camera frame's proportions there, losing its corner radius; it stays
// so until the exit, which runs the same steps backwards (shrink at the centre, then move back).
// Enter and exit are doubled for effects longer than 2 s. apply() takes the camera frame.
class VideoCommentFullscreenEffect : public EffectProtocol {
public:
    VideoCommentFullscreenEffect(EffectAttributes attributes, const ImageRect& faceRect,
                                 VideoCommentAttributes videoCommentAttributes, const MediaSize& renderSize);

    AffineTransform transform() const override { return transform_; }
    std::optional<GraphicsImage> apply(const GraphicsImage& camera, const EffectContext& context) override;

private:
    // The plain bubble moved towards the centre of the render area by the eased progress
    // (entering), or back from it to its place (exiting).
    std::optional<GraphicsImage> moveToCenter(const GraphicsImage& camera, bool exiting, double progress) const;
    // The bubble centred in the render area, grown from its own size to full screen by the
    // progress (entering), or shrunk back (exiting); the progress is not eased.
    std::optional<GraphicsImage> expand(const GraphicsImage& camera, bool exiting, double progress) const;
    std::optional<GraphicsImage> bubble(const GraphicsImage& camera) const;
    ImageRect renderArea() const { return {0, 0, renderSize.width, renderSize.height}; }

    EffectAttributes attributes;
    ImageRect faceRect;
    VideoCommentAttributes videoCommentAttributes;
    MediaSize renderSize;
    AffineTransform transform_;
};

} // namespace corvane
