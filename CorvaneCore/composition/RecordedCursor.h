#pragma once

#include "commons/geometry/Point.h"
#include "commons/geometry/Size.h"
#include "platform/graphics/GraphicsImage.h"
#include "platform/media/RationalTime.h"
#include "platform/media/TimeRange.h"

#include <optional>

namespace corvane {

class Metadata;

// The recorded mouse cursor of a movie frame: the cursor picture recorded at the frame's time,
// scaled to the movie's cursor size, with its hot spot on the mouse location, shrinking and
// growing back about the hot spot when a click starts.
//
// `metadataTime` is relative to the recording's first input entry; `frame` is the extent of the
// main-video frame, in which the recorded mouse locations (pixels from the top-left corner) lie.
// None when there is nothing to draw: no input state or cursor picture at that time, or a size
// without area (the movie's cursor size, the recorded cursor size, the picture).
std::optional<GraphicsImage> cursorImage(const Metadata& metadata, const RationalTime& metadataTime,
                                         const wren::Size& cursorSize, const ImageRect& frame);

// Helpers of the cursor, open to tests.
namespace recordedcursor {

// The transform that takes the cursor picture (of the extent) to its place on the frame, at full
// click scale. `cursorSize` is the size the picture's larger side is scaled to; `recordedSize` and
// `hotSpot` are the recorded cursor's size and hot spot in points (the hot spot from the top-left
// corner); `mouseLocation` is in frame pixels from the top-left corner. None when a size has no
// area or a value is not finite.
std::optional<AffineTransform> placement(const ImageRect& pictureExtent, const wren::Size& cursorSize,
                                         const wren::Size& recordedSize, const wren::Point& hotSpot,
                                         const wren::Point& mouseLocation, const ImageRect& frame);

// The cursor's scale at the time within a click's range: from 1 down to 0.6 over the first
// quarter second, back up to 1 over the second, then 1.
double clickScale(const RationalTime& time, const TimeRange& clickRange);

} // namespace recordedcursor

} // namespace corvane
