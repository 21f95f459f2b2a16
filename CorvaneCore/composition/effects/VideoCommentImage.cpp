#include "CorvaneCore/composition/effects/VideoCommentImage.h"

namespace corvane {

VideoCommentImage::VideoCommentImage(GraphicsImage source, const ImageRect& faceRect, VideoCommentAttributes attributes,
                                     const ImageRect& renderRect)
    : source(std::move(source)), faceRect(faceRect), attributes(std::move(attributes)), renderRect(renderRect)
{
}

std::optional<GraphicsImage> VideoCommentImage::render() const { return std::nullopt; }

} // namespace corvane
