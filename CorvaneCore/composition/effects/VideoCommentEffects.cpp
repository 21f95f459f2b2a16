#include "CorvaneCore/composition/effects/VideoCommentEffects.h"

namespace corvane {

std::unique_ptr<EffectProtocol> makeVideoCommentEffect(const EffectAttributes&, const ImageRect&,
                                                       const VideoCommentAttributes&, const MediaSize&)
{
    return nullptr;
}

} // namespace corvane
