#pragma once

// Geometry shared by the effects that zoom into or travel over the frame: the unit rectangles and
// points of effect attributes placed on a frame, the progress of an animated phase, and the
// transform that fills the frame with a window of it.

#include "commons/geometry/Rect.h"
#include "platform/graphics/GraphicsImage.h"
#include "platform/media/RationalTime.h"

#include <optional>

namespace corvane {

wren::Rect wrenRect(const ImageRect& rect);
ImageRect imageRectOf(const wren::Rect& rect);

// A rectangle or point given as fractions of the frame (origin at the lower left), in the
// frame's coordinates.
wren::Rect unitRectInFrame(const wren::Rect& unit, const wren::Rect& frame);
wren::Point unitPointInFrame(const wren::Point& unit, const wren::Rect& frame);

// Whether the point lies in the rectangle, its lower and left edges included and the others not.
bool containsPoint(const wren::Rect& rect, const wren::Point& point);

// The rectangle of the size centred on the point.
wren::Rect centeredRect(const wren::Size& size, const wren::Point& center);

// How far a phase of the length has run after `elapsed` (seconds over seconds), clamped to
// [0, 1]. A phase of no length is over as soon as it starts: 1, so that an effect without an exit
// ends on its final state at its last instant rather than on 0/0.
double phaseProgress(const RationalTime& elapsed, const RationalTime& length);

// The transform that fills the frame with the window: the window's centre onto the frame's
// centre, each axis scaled by the frame's length over the window's. None when the window has no
// area or a value is not finite: nothing can be zoomed into, and the frame is left as it is.
std::optional<AffineTransform> windowTransform(const wren::Rect& window, const wren::Rect& frame);

// The transform a share of the way from the whole frame (0) to the window filling it (1): the
// scale grows linearly from 1 to whole / window about the window's centre while that centre
// travels to the whole frame's. None as for windowTransform.
std::optional<AffineTransform> partialWindowTransform(const wren::Rect& window, const wren::Rect& whole, double share);

// Whether the frame can be drawn through the transform: every coefficient finite and the map
// invertible.
bool isDrawable(const AffineTransform& transform);

// The frame through the transform, cropped to `crop` when one is given.
GraphicsImage transformedFrame(const GraphicsImage& frame, const AffineTransform& transform,
                               const std::optional<ImageRect>& crop);

} // namespace corvane
