#pragma once

#include "CorvaneCore/model/snapshot/BackgroundAttributes.h"
#include "commons/geometry/Geometry.h"
#include "platform/graphics/GraphicsImage.h"

namespace corvane {

// The background of a snapshot over the canvas rectangle: its fill (colour, gradient, picture or
// animated pattern), then its border along the inside of the canvas, its rounded corners and its
// opacity. Not cropped: after a border the image covers the whole plane and the caller crops it.
// A fill that cannot be made gives an empty fill.
GraphicsImage snapshotBackgroundImage(const BackgroundAttributes& background, const ImageRect& rect);

// The gradient over the rectangle, cropped to it; radial and conic ones centred in it.
GraphicsImage snapshotGradientImage(const GradientAttributes& gradient, const ImageRect& rect);

// The distance from the centre to the farthest corner of the rectangle, at least 1.
double snapshotGradientRadius(const ImageRect& rect, const ImagePoint& center);

// The picture scaled to cover the rectangle, its lower-left corner at (0, 0); what sticks out
// at the right or the top is left for the caller's crop.
GraphicsImage snapshotPictureImage(const ImageAttributes& image, const ImageRect& rect);

// The animated pattern over the rectangle at the attributes' time.
GraphicsImage snapshotDynamicImage(const DynamicAttributes& dynamic, const ImageRect& rect);

// A picture of the model as an image at the origin.
GraphicsImage graphicsImage(const QImage& picture);

inline ImageRect imageRect(const wren::Rect& rect)
{
    const wren::Rect box = rect.standardized();
    return {box.origin.x, box.origin.y, box.size.width, box.size.height};
}

} // namespace corvane
