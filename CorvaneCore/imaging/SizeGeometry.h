#pragma once

// Fitting and scaling of sizes and points.

#include "commons/geometry/Point.h"
#include "commons/geometry/Size.h"

#include <limits>

namespace corvane {

// The size whose sides are both the largest finite double.
inline constexpr wren::Size greatestFiniteSize{std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};

// The size itself when it is lower than the limit and no wider; otherwise the limit, or with
// keepRatio the size scaled down (or up) to the limit's tighter side.
wren::Size fitted(const wren::Size& size, const wren::Size& limit, bool keepRatio);

// The size scaled so that its longer side (the width of a square) takes the target's side of the
// same direction; the other side may exceed the target.
wren::Size scaledToFit(const wren::Size& size, const wren::Size& target);

wren::Point scaled(const wren::Point& point, double factor);
wren::Size scaled(const wren::Size& size, double factor);

} // namespace corvane
