#pragma once

namespace corvane {

// A handle of a rectangle, or its inside, for the resizing and constraining of rectangles. It
// has no text or JSON form.
enum class Anchor { topLeft, top, topRight, left, center, right, bottomLeft, bottom, bottomRight, inside };

} // namespace corvane
