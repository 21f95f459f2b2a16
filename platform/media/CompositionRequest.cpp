/*
 * Funnels the three ways of finishing, and destruction, into complete(), where one atomic flag
 * decides which of them reaches the completion.
 */
#include "platform/media/CompositionRequest.h"

#include <utility>

namespace corvane {

CompositionRequest::CompositionRequest(RationalTime compositionTime, MediaSize renderSize,
                                       VideoCompositionInstruction instruction,
                                       std::map<TrackId, SharedFrame> sourceFrames, Completion completion)
    : compositionTime_(compositionTime), renderSize_(renderSize), instruction_(std::move(instruction)),
      sourceFrames_(std::move(sourceFrames)), completion_(std::move(completion))
{
}

CompositionRequest::~CompositionRequest()
{
    // Runs while the members still exist, so the completion can be called; on a finished request
    // it does nothing.
    finishCancelled();
}

SharedFrame CompositionRequest::sourceFrame(TrackId trackId) const
{
    const auto found = sourceFrames_.find(trackId);
    return found == sourceFrames_.end() ? nullptr : found->second;
}

bool CompositionRequest::finish(SharedFrame composedFrame)
{
    // Checked before complete() sets the flag, so the compositor can still finish the request
    // another way.
    if (!composedFrame) return false;
    return complete({CompositionResult::Status::composed, std::move(composedFrame), 0});
}

bool CompositionRequest::finishWithError(int errorCode)
{
    return complete({CompositionResult::Status::failed, nullptr, errorCode});
}

bool CompositionRequest::finishCancelled()
{
    return complete({CompositionResult::Status::cancelled, nullptr, 0});
}

bool CompositionRequest::complete(CompositionResult result)
{
    // The first finish wins, even when two threads finish at once.
    if (finished_.exchange(true)) return false;
    // Called on the finishing thread, with isFinished() already true. An empty completion is
    // allowed.
    if (completion_) completion_(result);
    return true;
}

} // namespace corvane
