/*
 * Ties an AVFrame's lifetime to a shared pointer whose deleter casts const away, as av_frame_free
 * demands.
 */
#include "platform/media/SampleBuffer.h"

namespace corvane {

SharedFrame shareFrame(AVFrame* frame)
{
    if (!frame) return nullptr;
    return SharedFrame(frame, [](const AVFrame* owned) {
        auto* mutableFrame = const_cast<AVFrame*>(owned);
        av_frame_free(&mutableFrame);
    });
}

} // namespace corvane
