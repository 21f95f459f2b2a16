#pragma once

#include "platform/media/CompositionRequest.h"

#include <memory>

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace corvane {

// A compositor of our own that draws each frame of a video composition. The player and the
// exporter hand it one request per output frame, from any thread, and wait for the request to be
// finished; the compositor may finish requests on any thread and in any order.
class VideoCompositor {
public:
    virtual ~VideoCompositor() = default;

    // Takes the request on and returns at once; the request is shared so that it outlives the call.
    virtual void startRequest(std::shared_ptr<CompositionRequest> request) = 0;
    // Finishes every request started before this call as soon as it can, as cancelled or as
    // drawn; requests started afterwards are drawn as usual.
    virtual void cancelAllPendingRequests() = 0;
    // The pixel format of the source frames in its requests: premultiplied RGBA unless the
    // compositor says otherwise; AV_PIX_FMT_NONE hands them over as decoded, in the track's own
    // format, for a compositor that converts them itself.
    virtual AVPixelFormat sourcePixelFormat() const { return AV_PIX_FMT_RGBA; }
    // How many requests its user keeps in flight at most; 1 unless told. With several, frames
    // render side by side and keep the processors busy: a compositor need not spread a frame over
    // threads of its own, which then only costs processor time.
    virtual void setRequestsInFlight(int count) { (void)count; }
};

} // namespace corvane
