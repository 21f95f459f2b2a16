#pragma once

#include "CorvaneCore/model/snapshot/BackgroundAttributes.h"
#include "CorvaneCore/snapshot/SnapshotBitmap.h"
#include "commons/geometry/Geometry.h"

#include <QPainterPath>

#include <array>
#include <cstdint>

namespace corvane {

// Paints a snapshot background into a bitmap without the image layer: the colour, gradient or
// picture clipped to the rounded rectangle of the border, then the inner half of the border
// line. A dynamic background paints nothing (only waves are expected here; others are logged
// at debug level), and neither does a conic gradient or a missing picture; the border is
// still drawn. The background's alpha is not applied.
void drawBackground(SnapshotBitmap& bitmap, const BackgroundAttributes& background, const wren::Rect& rect);

// The rectangle with corners rounded by r (the plain rectangle for r of 0 or less), starting
// and ending at the middle of the bottom edge. A radius larger than half a side is not limited.
QPainterPath roundedRectPath(const wren::Rect& rect, double radius);

// The start and end of a linear gradient at the angle (whole degrees, counter-clockwise from
// the positive x axis): where the ray from the centre leaves the rectangle at the angle, then
// opposite to it. The gradient runs from the second point to the first.
std::array<wren::Point, 2> gradientEndPoints(std::uint64_t degrees, const wren::Rect& rect);

} // namespace corvane
