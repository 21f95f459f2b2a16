#include "platform/media/CompositionImageGenerator.h"

#include "platform/media/FrameImage.h"

#include <future>

namespace corvane {

using Code = CompositionImageError::Code;

namespace {

std::unexpected<CompositionImageError> failure(Code code) { return std::unexpected(CompositionImageError{code}); }

std::unexpected<CompositionImageError> readFailure(const MediaReadError& error)
{
    return std::unexpected(CompositionImageError{Code::readingFailed, error});
}

std::expected<SharedFrame, CompositionImageError> frameOf(const CompositionResult& result)
{
    switch (result.status) {
    case CompositionResult::Status::composed: return result.frame;
    case CompositionResult::Status::failed:
        return std::unexpected(CompositionImageError{Code::compositorFailed, {}, result.errorCode});
    case CompositionResult::Status::cancelled: break;
    }
    return failure(Code::cancelled);
}

} // namespace

CompositionImageGenerator::CompositionImageGenerator(std::shared_ptr<const MediaComposition> composition,
                                                     std::optional<VideoComposition> videoComposition)
    : frames_(std::move(composition)), videoComposition_(std::move(videoComposition))
{
    if (videoComposition_ && videoComposition_->customVideoCompositor)
        compositor_ = videoComposition_->customVideoCompositor();
}

std::expected<QImage, CompositionImageError> CompositionImageGenerator::image(RationalTime time)
{
    if (!time.isNumeric()) return readFailure(MediaReadError{MediaReadError::Code::invalidTime});
    auto frame = compositor_ ? composedFrame(time) : trackFrame(time);
    if (!frame) return std::unexpected(frame.error());
    // Frames are premultiplied by convention: the converter copies the components as they are.
    QImage image = imageFromFrame(**frame);
    if (image.isNull() || !image.reinterpretAsFormat(QImage::Format_RGBA8888_Premultiplied))
        return failure(Code::cannotConvert);
    return fitted(std::move(image));
}

std::expected<SharedFrame, CompositionImageError> CompositionImageGenerator::composedFrame(RationalTime time)
{
    const VideoCompositionInstruction* instruction = videoComposition_->instruction(time);
    if (!instruction) return failure(Code::noInstruction);
    auto frames = sourceFrames(*instruction, time);
    if (!frames) return std::unexpected(frames.error());
    const MediaSize renderSize{videoComposition_->renderSize.width * videoComposition_->renderScale,
                               videoComposition_->renderSize.height * videoComposition_->renderScale};
    auto answer = std::make_shared<std::promise<CompositionResult>>();
    auto result = answer->get_future();
    compositor_->startRequest(std::make_shared<CompositionRequest>(
        time, renderSize, *instruction, std::move(*frames),
        [answer](const CompositionResult& finished) { answer->set_value(finished); }));
    // Only the compositor holds the request now: one it drops unfinished answers as cancelled.
    return frameOf(result.get());
}

std::expected<std::map<TrackId, SharedFrame>, CompositionImageError>
CompositionImageGenerator::sourceFrames(const VideoCompositionInstruction& instruction, RationalTime time)
{
    std::vector<TrackId> trackIds;
    if (instruction.requiredSourceTrackIds) {
        trackIds = *instruction.requiredSourceTrackIds;
    } else {
        for (const CompositionTrack* track : frames_.composition().tracks(MediaType::video))
            trackIds.push_back(track->trackId());
    }
    std::map<TrackId, SharedFrame> frames;
    for (const TrackId trackId : trackIds) {
        auto sample = frames_.frame(trackId, time);
        if (!sample) return readFailure(sample.error());
        if (*sample) frames.emplace(trackId, (*sample)->frame);
    }
    return frames;
}

std::expected<SharedFrame, CompositionImageError> CompositionImageGenerator::trackFrame(RationalTime time)
{
    const auto tracks = frames_.composition().tracks(MediaType::video);
    if (tracks.empty()) return failure(Code::noVideoTrack);
    auto sample = frames_.frame(tracks.front()->trackId(), time);
    if (!sample) return readFailure(sample.error());
    if (!*sample) return failure(Code::noSourceFrame);
    return (*sample)->frame;
}

QImage CompositionImageGenerator::fitted(QImage image) const
{
    const int width = maximumSize_.width() > 0 ? maximumSize_.width() : image.width();
    const int height = maximumSize_.height() > 0 ? maximumSize_.height() : image.height();
    if (image.width() <= width && image.height() <= height) return image;
    return image.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace corvane
