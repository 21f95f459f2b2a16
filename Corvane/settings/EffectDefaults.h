#pragma once

#include "commons/geometry/Point.h"
#include "commons/geometry/Rect.h"

#include <vector>

namespace corvane {

// Where a new zoom, focus or move begins, as fractions of the video: the rectangle of its middle
// quarter, and a move's path from the top-left quarter's corner to the middle. An effect stored
// without them is read with them, so that the row, the overlay and the compositor all show one place.
inline wren::Rect defaultEffectRect() { return {0.25, 0.25, 0.5, 0.5}; }
inline std::vector<wren::Point> defaultMovePath() { return {{0.25, 0.25}, {0.5, 0.5}}; }

} // namespace corvane
