/*
 * Answers each time with a future: start() either sends the time through composedFrame(), when a
 * compositor exists, or through trackFrame(), whose finished result is merely wrapped. The
 * compositor path looks up the instruction, reads its source frames, and passes a
 * CompositionRequest whose completion fulfils the promise behind the future. Failures found on the
 * way come back as futures that are already fulfilled, so a caller handles one kind of answer. The
 * compositor and the pixel format that frames_ decodes to both derive from videoComposition_, and
 * the three must change together.
 */
#include "platform/media/CompositionFrameRenderer.h"

namespace corvane {

using ImageCode = CompositionImageError::Code;

namespace {

std::unexpected<CompositionImageError> failure(ImageCode code) { return std::unexpected(CompositionImageError{code}); }

// Keeps the reader's own error inside the image error, so errorDescription() can later report the
// underlying cause.
std::unexpected<CompositionImageError> readFailure(const MediaReadError& error)
{
    return std::unexpected(CompositionImageError{ImageCode::readingFailed, error});
}

CompositionFrameRenderer::FrameResult frameOf(const CompositionResult& result)
{
    switch (result.status) {
    case CompositionResult::Status::composed: return result.frame;
    case CompositionResult::Status::failed:
        return std::unexpected(CompositionImageError{ImageCode::compositorFailed, {}, result.errorCode});
    // Leaves the switch for the shared return below, which also answers for a status outside the
    // listed ones.
    case CompositionResult::Status::cancelled: break;
    }
    return failure(ImageCode::cancelled);
}

std::future<CompositionFrameRenderer::FrameResult> ready(CompositionFrameRenderer::FrameResult result)
{
    std::promise<CompositionFrameRenderer::FrameResult> answer;
    answer.set_value(std::move(result));
    // The shared state outlives the local promise through the returned future, and as the value is
    // already set, get() on it does not block.
    return answer.get_future();
}

std::shared_ptr<VideoCompositor> makeCompositor(const std::optional<VideoComposition>& videoComposition)
{
    // Both the composition and its maker function are optional; lacking either gives null, which
    // start() reads as the choice of the plain track path.
    return videoComposition && videoComposition->customVideoCompositor ? videoComposition->customVideoCompositor()
                                                                        : nullptr;
}

// The source frames in the compositor's format, as the tracks are without one.
VideoOutputSettings sourceOutput(const std::shared_ptr<VideoCompositor>& compositor)
{
    return VideoOutputSettings{compositor ? compositor->sourcePixelFormat() : AV_PIX_FMT_RGBA};
}

} // namespace

// The initializers build on each other: the compositor comes from the stored videoComposition_,
// and the output format from the stored compositor_. Members initialize in declaration order, so
// the order in the class must stay as it is. The parameter is already moved from when
// makeCompositor() runs, which is why the member is passed.
CompositionFrameRenderer::CompositionFrameRenderer(std::shared_ptr<const MediaComposition> composition,
                                                   std::optional<VideoComposition> videoComposition)
    : videoComposition_(std::move(videoComposition)),
      compositor_(makeCompositor(videoComposition_)),
      frames_(std::move(composition), sourceOutput(compositor_))
{
}

void CompositionFrameRenderer::setVideoComposition(std::optional<VideoComposition> videoComposition)
{
    videoComposition_ = std::move(videoComposition);
    // Made from the composition just stored, and before setOutput(), which asks the new compositor
    // for its format. Requests already handed over keep their own copy of the instruction and
    // their own promise, so their futures do not depend on these members.
    compositor_ = makeCompositor(videoComposition_);
    frames_.setOutput(sourceOutput(compositor_));
}

MediaSize CompositionFrameRenderer::renderSize() const
{
    return videoComposition_ ? renderSize(*videoComposition_) : MediaSize();
}

MediaSize CompositionFrameRenderer::renderSize(const VideoComposition& videoComposition)
{
    // A render size of 1920 by 1080 with a scale of 0.5 gives 960 by 540.
    return {videoComposition.renderSize.width * videoComposition.renderScale,
            videoComposition.renderSize.height * videoComposition.renderScale};
}

std::future<CompositionFrameRenderer::FrameResult> CompositionFrameRenderer::start(RationalTime time,
                                                                                  std::stop_token stop)
{
    // Refused here for both paths, so the instruction lookup is not asked about a time that is not
    // a number.
    if (!time.isNumeric()) return ready(readFailure(MediaReadError{MediaReadError::Code::invalidTime}));
    return compositor_ ? composedFrame(time, stop) : ready(trackFrame(time, stop));
}

std::future<CompositionFrameRenderer::FrameResult> CompositionFrameRenderer::composedFrame(RationalTime time,
                                                                                          const std::stop_token& stop)
{
    // The dereference relies on compositor_ being non-null only while videoComposition_ holds a
    // value. The pointer is used just within this call, as the request stores the instruction by
    // value.
    const VideoCompositionInstruction* instruction = videoComposition_->instruction(time);
    if (!instruction) return ready(failure(ImageCode::noInstruction));
    auto frames = sourceFrames(*instruction, time, stop);
    if (!frames) return ready(std::unexpected(frames.error()));
    // A stop may arrive after the last source frame was read, when no reader is left to notice it;
    // this check keeps such a frame from the compositor.
    if (stop.stop_requested()) return ready(failure(ImageCode::cancelled));
    // Shared because std::function needs a copyable callable and a promise can only be moved. A
    // second set_value() would throw; CompositionRequest runs its completion once at most, which
    // rules that out.
    auto answer = std::make_shared<std::promise<FrameResult>>();
    auto result = answer->get_future();
    compositor_->startRequest(std::make_shared<CompositionRequest>(
        time, renderSize(), *instruction, std::move(*frames),
        [answer](const CompositionResult& finished) { answer->set_value(frameOf(finished)); }));
    // Only the compositor holds the request now: one it drops unfinished answers as cancelled.
    return result;
}

std::expected<std::map<TrackId, SharedFrame>, CompositionImageError>
CompositionFrameRenderer::sourceFrames(const VideoCompositionInstruction& instruction, RationalTime time,
                                       const std::stop_token& stop)
{
    std::vector<TrackId> trackIds;
    // A list that is present but empty differs from an absent one: it asks for no source frames at
    // all, while an absent one asks for every video track.
    if (instruction.requiredSourceTrackIds) {
        trackIds = *instruction.requiredSourceTrackIds;
    } else {
        for (const CompositionTrack* track : frames_.composition().tracks(MediaType::video))
            trackIds.push_back(track->trackId());
    }
    auto samples = frames_.frames(trackIds, time, stop);
    if (!samples) return readFailure(samples.error());
    std::map<TrackId, SharedFrame> frames;
    // Only the picture goes on to the compositor; the sample's timing on the source track is
    // dropped here.
    for (auto& [trackId, sample] : *samples) frames.emplace(trackId, std::move(sample.frame));
    return frames;
}

CompositionFrameRenderer::FrameResult CompositionFrameRenderer::trackFrame(RationalTime time,
                                                                         const std::stop_token& stop)
{
    // Only the front track is tried: when it has a gap at this time the answer is noSourceFrame,
    // even if another video track is playing.
    const auto tracks = frames_.composition().tracks(MediaType::video);
    if (tracks.empty()) return failure(ImageCode::noVideoTrack);
    auto sample = frames_.frame(tracks.front()->trackId(), time, stop);
    // Two layers are unwrapped: the outer one tells a failed read, the inner one a time at which
    // nothing plays.
    if (!sample) return readFailure(sample.error());
    if (!*sample) return failure(ImageCode::noSourceFrame);
    return (*sample)->frame;
}

} // namespace corvane
