#pragma once

#include "platform/media/MediaSize.h"
#include "platform/media/RationalTime.h"
#include "platform/media/SampleBuffer.h"
#include "platform/media/TrackId.h"
#include "platform/media/VideoCompositionInstruction.h"

#include <atomic>
#include <functional>
#include <map>

namespace corvane {

// How a composition request ended.
struct CompositionResult {
    enum class Status { composed, failed, cancelled };

    Status status = Status::cancelled;
    SharedFrame frame; // the drawn frame when composed
    int errorCode = 0; // the compositor's own error code when failed
};

// One output frame asked of a custom compositor: the time, the size to draw at, the instruction
// in force and the source frames of its tracks. It is finished exactly once: the first finish
// hands the result to whoever asked, later ones are refused. A request dropped unfinished counts as
// cancelled, so that nobody waits for it forever.
class CompositionRequest {
public:
    using Completion = std::function<void(const CompositionResult&)>;

    CompositionRequest(RationalTime compositionTime, MediaSize renderSize, VideoCompositionInstruction instruction,
                       std::map<TrackId, SharedFrame> sourceFrames, Completion completion);
    ~CompositionRequest();
    CompositionRequest(const CompositionRequest&) = delete;
    CompositionRequest& operator=(const CompositionRequest&) = delete;

    RationalTime compositionTime() const { return compositionTime_; }
    // The size of the frame to hand back: the video composition's render size times its scale.
    MediaSize renderSize() const { return renderSize_; }
    const VideoCompositionInstruction& instruction() const { return instruction_; }
    // The frame of a track at this time; null when the request carries none for it.
    SharedFrame sourceFrame(TrackId trackId) const;

    // Each returns false, and changes nothing, when the request is already finished. A null frame
    // is refused too, and leaves the request open.
    bool finish(SharedFrame composedFrame);
    bool finishWithError(int errorCode);
    bool finishCancelled();
    bool isFinished() const { return finished_.load(); }

private:
    bool complete(CompositionResult result);

    RationalTime compositionTime_;
    MediaSize renderSize_;
    VideoCompositionInstruction instruction_;
    std::map<TrackId, SharedFrame> sourceFrames_;
    Completion completion_;
    std::atomic<bool> finished_ = false;
};

} // namespace corvane
