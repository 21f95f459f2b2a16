#pragma once

#include "platform/graphics/GraphicsImage.h"

namespace corvane {

// The pixel of a recipe at (x, y), rendering that pixel alone.
inline Rgba8 pixelAt(const GraphicsImage& image, int x, int y)
{
    return image.render(PixelRect{x, y, 1, 1}).pixel(x, y);
}

} // namespace corvane
