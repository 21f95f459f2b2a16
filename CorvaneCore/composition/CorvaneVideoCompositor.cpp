#include "CorvaneCore/composition/CorvaneVideoCompositor.h"

#include "platform/media/CompositionRequest.h"

namespace corvane {

// For now the main video's frame is handed back as it is.
CorvaneVideoCompositor::CorvaneVideoCompositor() = default;
CorvaneVideoCompositor::~CorvaneVideoCompositor() = default;

void CorvaneVideoCompositor::startRequest(std::shared_ptr<CompositionRequest> request)
{
    if (auto frame = request->sourceFrame(1)) request->finish(std::move(frame));
    else request->finishWithError(0);
}

void CorvaneVideoCompositor::cancelAllPendingRequests() {}

std::shared_ptr<VideoCompositor> CorvaneVideoCompositor::make() { return std::make_shared<CorvaneVideoCompositor>(); }

} // namespace corvane
