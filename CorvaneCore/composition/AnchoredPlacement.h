#pragma once

#include "CorvaneCore/model/values/Padding.h"
#include "CorvaneCore/model/values/Position.h"
#include "platform/graphics/GraphicsImage.h"

namespace corvane {

// Where the lower-left corner of an element of width × height goes when it sits at one of the
// nine positions of an area (origin at the lower left, y up). The left column keeps the leading
// inset from the area's left side, the right column the trailing inset from its right side, the
// top row the top inset and the bottom row the bottom inset; the centre column and the middle
// row are centred in the area and take no inset. The insets are in the area's units.
ImagePoint anchoredOrigin(Position position, const Padding& insets, double width, double height,
                          const ImageRect& area);

// The image moved to its position in a frame of frameWidth × frameHeight starting at the origin,
// with insets given as fractions of the frame: the sides of its width, top and bottom of its height.
GraphicsImage placedInFrame(const GraphicsImage& image, Position position, const Padding& fractions,
                            double frameWidth, double frameHeight);

} // namespace corvane
