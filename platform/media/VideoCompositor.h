#pragma once

#include "platform/media/CompositionRequest.h"

#include <memory>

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
};

} // namespace corvane
