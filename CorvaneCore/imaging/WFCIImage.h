#pragma once

#include "platform/graphics/GraphicsImage.h"

namespace corvane {

// An image type of its own with nothing added to GraphicsImage; it converts both ways.
class WFCIImage : public GraphicsImage {
public:
    WFCIImage() = default;
    WFCIImage(const GraphicsImage& image) : GraphicsImage(image) {}
};

} // namespace corvane
