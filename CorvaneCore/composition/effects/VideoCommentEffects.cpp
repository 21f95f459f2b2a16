/*
 * Picks the drawing object for a camera-bubble effect by the effect's name. The chosen class
 * receives all four arguments as they came, so the bubble attributes are still unfitted here; they
 * are fitted to the camera frame later, when apply() draws.
 */
#include "CorvaneCore/composition/effects/VideoCommentEffects.h"

#include "CorvaneCore/composition/EffectType.h"
#include "CorvaneCore/composition/effects/VideoCommentFadeEffect.h"
#include "CorvaneCore/composition/effects/VideoCommentFullscreenEffect.h"
#include "CorvaneCore/composition/effects/VideoCommentHideEffect.h"

namespace corvane {

std::unique_ptr<EffectProtocol> makeVideoCommentEffect(const EffectAttributes& attributes, const ImageRect& faceRect,
                                                       const VideoCommentAttributes& videoCommentAttributes,
                                                       const MediaSize& renderSize)
{
    // A name that matches no EffectType and a known type without a case below both end in null, so
    // the caller must test the result.
    const std::optional<EffectType> type = fromText<EffectType>(attributes.effectName);
    if (!type) return nullptr;
    switch (*type) {
    case EffectType::appear:
        return std::make_unique<VideoCommentAppearEffect>(attributes, faceRect, videoCommentAttributes, renderSize);
    case EffectType::disappear:
        return std::make_unique<VideoCommentDisappearEffect>(attributes, faceRect, videoCommentAttributes,
                                                             renderSize);
    case EffectType::hide:
        return std::make_unique<VideoCommentHideEffect>(attributes, faceRect, videoCommentAttributes, renderSize);
    case EffectType::fullscreen:
        return std::make_unique<VideoCommentFullscreenEffect>(attributes, faceRect, videoCommentAttributes,
                                                              renderSize);
    // A new bubble effect needs its own case above; without one it falls through to null here.
    default: return nullptr;
    }
}

} // namespace corvane
