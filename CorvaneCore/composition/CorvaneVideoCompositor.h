#pragma once

#include "CorvaneCore/composition/CameraBubble.h"
#include "CorvaneCore/composition/CompositorFrames.h"
#include "CorvaneCore/composition/RenderOperationQueue.h"
#include "CorvaneCore/composition/SnapshotBackdropCache.h"
#include "CorvaneCore/composition/TimedEffectChain.h"
#include "platform/media/VideoCompositor.h"

#include <atomic>
#include <expected>
#include <memory>

namespace corvane {

struct CorvaneVideoCompositionInstruction;
struct MovieAttributes;

// Why a frame request failed; the number is the error code the request is finished with.
enum class CorvaneVideoCompositorError { cannotProduceOutputImage = 1 };

// Draws every frame of a movie's video composition: the main video with the recorded cursor, the
// overlay, the timed effects, the snapshot decoration, the camera bubble, the keys pressed and the
// subtitles, as the frame's instruction describes them. The frame is laid out at the instruction's
// render size and scaled to the request's size at the end.
//
// A request fails, logged, without an output size, without the instruction's snapshot and movie
// attributes, or when a timed effect gives no image; one without a main-video frame is composed
// as opaque black. Nothing timed by a time without a media time (not finite, beyond 64 bits) is
// drawn.
//
// Requests render concurrently on the compositor's own queue, each finished on the thread that
// rendered it. Cancelling finishes every request started before it as cancelled (those already
// rendering finish as drawn); requests started afterwards render as usual.
class CorvaneVideoCompositor final : public VideoCompositor {
public:
    // Empty services and makers stand for the real ones.
    explicit CorvaneVideoCompositor(CameraBubbleServices cameraBubbleServices = {},
                                    TimedEffectMaker timedEffectMaker = {});
    explicit CorvaneVideoCompositor(std::shared_ptr<FaceDetector> faceDetector);
    ~CorvaneVideoCompositor() override;

    void startRequest(std::shared_ptr<CompositionRequest> request) override;
    void cancelAllPendingRequests() override;
    void setRequestsInFlight(int count) override { requestsInFlight = count; }
    // Source frames as decoded: each is converted once, straight into the image it is drawn from.
    AVPixelFormat sourcePixelFormat() const override { return AV_PIX_FMT_NONE; }

    // The maker that a video composition holds.
    static std::shared_ptr<VideoCompositor> make();

private:
    void process(const std::shared_ptr<CompositionRequest>& request);
    std::expected<SharedFrame, CorvaneVideoCompositorError> render(const std::shared_ptr<CompositionRequest>& request);
    // The layers over the main video's frame, laid out at the render size; none when an effect
    // gives no image.
    std::optional<GraphicsImage> composeFrame(const std::shared_ptr<CompositionRequest>& request,
                                              const CorvaneVideoCompositionInstruction& instruction,
                                              const MovieAttributes& movie, const GraphicsImage& sourceImage);
    std::optional<GraphicsImage> videoCommentFrame(const CompositionRequest& request,
                                                   const CorvaneVideoCompositionInstruction& instruction,
                                                   const MovieAttributes& movieAttributes);

    CameraBubble cameraBubble;
    TimedEffectMaker timedEffectMaker;
    // The decoration under the frames of the current instruction, kept between frames.
    SnapshotBackdropCache snapshotBackdrops;
    OutputFramePool outputFrames;
    std::atomic<bool> shouldCancelAllRequests = false;
    std::atomic<int> rendering = 0; // requests being rendered now
    std::atomic<int> requestsInFlight = 1; // as the user keeps them
    // Last, so that it is destroyed first: its running operations use the members above.
    RenderOperationQueue renderOperationQueue;
};

} // namespace corvane
