#pragma once

#include "platform/media/CompositionFrameRenderer.h"

#include <QImage>
#include <QSize>

#include <expected>
#include <memory>
#include <optional>

namespace corvane {

// Single frames of a composition as images, each exactly the one shown at the time asked: drawn
// through the video composition's compositor, or the first video track's own (see
// CompositionFrameRenderer).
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
    QImage fitted(QImage image) const;

    CompositionFrameRenderer renderer_;
    QSize maximumSize_;
};

} // namespace corvane
