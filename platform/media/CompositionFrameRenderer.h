#pragma once

#include "platform/media/CompositionFrameSource.h"
#include "platform/media/CompositionImageError.h"
#include "platform/media/VideoComposition.h"

#include <expected>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>

namespace corvane {

// The output frames of a composition, each exactly the one shown at the time asked.
//
// With a video composition whose maker gives a compositor, each frame is drawn by that compositor
// (made once per renderer): the request carries the instruction in force, the render size and
// the source frames of the instruction's tracks (every video track when it names none) in the
// compositor's source pixel format; a track with nothing playing at the time is left out of the
// request. Without one, the frame is the
// first video track's picture as it is.
//
// start() reads the source frames on the calling thread and hands the request over; the
// compositor draws on threads of its own, so several frames may be in flight at once. Not
// thread-safe otherwise: one owner starts the frames.
class CompositionFrameRenderer {
public:
    using FrameResult = std::expected<SharedFrame, CompositionImageError>;

    explicit CompositionFrameRenderer(std::shared_ptr<const MediaComposition> composition,
                                      std::optional<VideoComposition> videoComposition = std::nullopt);

    const MediaComposition& composition() const { return frames_.composition(); }
    const std::optional<VideoComposition>& videoComposition() const { return videoComposition_; }
    // Draws through another video composition from now on, with a compositor of its own. The
    // source frames' readers stay where they are, so a frame asked for again at the same time is
    // drawn without decoding anything.
    void setVideoComposition(std::optional<VideoComposition> videoComposition);
    // The compositor that draws the frames; none without a custom compositor. Another thread may
    // cancel its pending requests.
    const std::shared_ptr<VideoCompositor>& compositor() const { return compositor_; }
    // The size that the compositor draws at: the render size times its scale.
    MediaSize renderSize() const;
    static MediaSize renderSize(const VideoComposition& videoComposition);

    // The frame at `time`: ready at once when it fails before the compositor has it, or has no
    // compositor to wait for; otherwise once the compositor finished (or dropped) the request.
    // A stop asked through the token while the source frames are read abandons them and the
    // frame, which then fails (cancelled, or reading abandoned) without reaching the compositor.
    std::future<FrameResult> start(RationalTime time, std::stop_token stop = {});

private:
    std::future<FrameResult> composedFrame(RationalTime time, const std::stop_token& stop);
    FrameResult trackFrame(RationalTime time, const std::stop_token& stop);
    std::expected<std::map<TrackId, SharedFrame>, CompositionImageError>
    sourceFrames(const VideoCompositionInstruction& instruction, RationalTime time, const std::stop_token& stop);

    std::optional<VideoComposition> videoComposition_;
    std::shared_ptr<VideoCompositor> compositor_;
    CompositionFrameSource frames_; // in the compositor's source format
};

} // namespace corvane
