#pragma once

#include "CorvaneCore/model/movie/VideoCommentAttributes.h"
#include "platform/graphics/GraphicsImage.h"

#include <optional>

namespace corvane {

// The camera bubble of one frame: the camera frame cropped around the face, scaled to the
// bubble's size, clipped to its shape with its border, and placed in the render area.
class VideoCommentImage {
public:
    // The attributes are already fitted to the camera frame; the face rectangle is in the camera
    // frame's coordinates; the render rectangle starts at the origin with the render size.
    VideoCommentImage(GraphicsImage source, const ImageRect& faceRect, VideoCommentAttributes attributes,
                      const ImageRect& renderRect);

    // The placed bubble, or none when a step yields nothing.
    std::optional<GraphicsImage> render() const;

private:
    GraphicsImage source;
    ImageRect faceRect;
    VideoCommentAttributes attributes;
    ImageRect renderRect;
};

} // namespace corvane
