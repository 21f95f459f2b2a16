#pragma once

#include "CorvaneCore/model/movie/VideoCommentAttributes.h"
#include "platform/graphics/GraphicsImage.h"
#include "platform/media/MediaSize.h"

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

    // The part of the camera frame that the bubble shows: faceSize / zoom around the face, with
    // 35 % of its height below the face's centre, kept inside the camera frame.
    ImageRect cropRect() const;

private:
    // The image clipped to its rounded shape, with the border ring drawn over its edge.
    std::optional<GraphicsImage> shaped(const GraphicsImage& image) const;
    // Where the lower-left corner of a bubble of this size goes in the render rectangle.
    ImagePoint placement(double width, double height) const;

    GraphicsImage source;
    ImageRect faceRect;
    VideoCommentAttributes attributes;
    ImageRect renderRect;
};

// The bubble as it is drawn when no effect changes it: the movie's attributes fitted to the
// camera frame, placed in the area of the render size.
std::optional<GraphicsImage> plainVideoCommentBubble(const GraphicsImage& camera, const ImageRect& faceRect,
                                                     const VideoCommentAttributes& attributes,
                                                     const MediaSize& renderSize);

} // namespace corvane
