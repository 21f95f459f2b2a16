#pragma once

#include "platform/media/CompositionFrameSource.h"
#include "platform/media/CompositionImageError.h"
#include "platform/media/VideoComposition.h"

#include <QImage>
#include <QSize>

#include <expected>
#include <map>
#include <memory>
#include <optional>

namespace corvane {

// Single frames of a composition, each exactly the one shown at the time asked.
//
// With a video composition whose maker gives a compositor, each frame is drawn by that compositor
// (made once per generator): the request carries the instruction in force, the render size and
// the source frames of the instruction's tracks (every video track when it names none); a track
// with nothing playing at the time is left out of the request. Without one, the frame is the
// first video track's picture as it is.
//
// Not thread-safe; the compositor may answer on any thread.
class CompositionImageGenerator {
public:
    explicit CompositionImageGenerator(std::shared_ptr<const MediaComposition> composition,
                                       std::optional<VideoComposition> videoComposition = std::nullopt);

    // Larger frames are scaled down to fit, keeping their aspect ratio; a side of zero (the
    // default) is not bounded.
    QSize maximumSize() const { return maximumSize_; }
    void setMaximumSize(QSize size) { maximumSize_ = size; }

    // Premultiplied RGBA, top row first. Waits for the compositor to finish the frame.
    std::expected<QImage, CompositionImageError> image(RationalTime time);

private:
    std::expected<SharedFrame, CompositionImageError> composedFrame(RationalTime time);
    std::expected<SharedFrame, CompositionImageError> trackFrame(RationalTime time);
    std::expected<std::map<TrackId, SharedFrame>, CompositionImageError>
    sourceFrames(const VideoCompositionInstruction& instruction, RationalTime time);
    QImage fitted(QImage image) const;

    CompositionFrameSource frames_;
    std::optional<VideoComposition> videoComposition_;
    std::shared_ptr<VideoCompositor> compositor_;
    QSize maximumSize_;
};

} // namespace corvane
