/*
 * Draws one frame synchronously, relabels it as premultiplied RGBA and shrinks it to the size
 * limit.
 */
#include "platform/media/CompositionImageGenerator.h"

#include "platform/media/FrameImage.h"

namespace corvane {

CompositionImageGenerator::CompositionImageGenerator(std::shared_ptr<const MediaComposition> composition,
                                                     std::optional<VideoComposition> videoComposition)
    : renderer_(std::move(composition), std::move(videoComposition))
{
}

std::expected<QImage, CompositionImageError> CompositionImageGenerator::image(RationalTime time)
{
    auto frame = renderer_.start(time).get();
    if (!frame) return std::unexpected(frame.error());
    // Frames are premultiplied by convention: the converter copies the components as they are.
    QImage image = imageFromFrame(**frame);
    // Only the format label changes, not the pixels, and that fails between formats of different
    // depth. A null image is caught first.
    if (image.isNull() || !image.reinterpretAsFormat(QImage::Format_RGBA8888_Premultiplied))
        return std::unexpected(CompositionImageError{CompositionImageError::Code::cannotConvert});
    return fitted(std::move(image));
}

QImage CompositionImageGenerator::fitted(QImage image) const
{
    const int width = maximumSize_.width() > 0 ? maximumSize_.width() : image.width();
    const int height = maximumSize_.height() > 0 ? maximumSize_.height() : image.height();
    // Returning early keeps small images from being enlarged. With a limit of 400 by 0, a 1920 by
    // 1080 image gets the bounds 400 by 1080 and becomes 400 by 225.
    if (image.width() <= width && image.height() <= height) return image;
    return image.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace corvane
