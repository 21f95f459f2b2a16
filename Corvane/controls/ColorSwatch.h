#pragma once

#include "platform/graphics/RgbaColor.h"

#include <QImage>
#include <QSize>

namespace corvane {

// How a swatch shows its colour: a filled disc for fill colours, a ring for stroke colours.
enum class ColorSwatchStyle { fill, stroke };

// The size of a swatch, in points.
inline constexpr QSize colorSwatchSize{20, 20};

// The image of a named colour in the colour menus: the circle of 10 points in the middle of a
// 20 by 20 point image, filled with the colour or ringed in it at 2 points. A transparent colour
// (alpha 0) is drawn in white, crossed by a red line of 2 points from the bottom-left corner to
// the top-right corner of the image, so that "none" reads as such. Drawn at `devicePixelRatio`
// pixels per point; without one, at the highest ratio of the screens, so it is crisp on each.
QImage colorSwatch(const RgbaColor& color, ColorSwatchStyle style, qreal devicePixelRatio);
QImage colorSwatch(const RgbaColor& color, ColorSwatchStyle style);

} // namespace corvane
