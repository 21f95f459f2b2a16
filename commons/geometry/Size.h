#pragma once

#include "commons/geometry/Point.h"

namespace wren {

struct Size {
    double width = 0.0;
    double height = 0.0;

    // The origin of a rectangle of this size centred on the point.
    Point origin(const Point& centeredAt) const { return {centeredAt.x - width * 0.5, centeredAt.y - 0.5 * height}; }

    bool operator==(const Size&) const = default;
};

} // namespace wren
