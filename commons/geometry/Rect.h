#pragma once

#include "commons/geometry/Point.h"
#include "commons/geometry/Size.h"

namespace wren {

// A rectangle by origin and size. The size may be negative; the min/mid/max values are those of
// the standardised rectangle, as in the platform geometry that stored values come from.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point origin_, Size size_) : origin(origin_), size(size_) {}
    constexpr Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}

    // The rectangle spanned by two corners, standardised.
    static Rect fromPoints(const Point& from, const Point& to);

    double minX() const;
    double midX() const;
    double maxX() const;
    double minY() const;
    double midY() const;
    double maxY() const;
    Point center() const { return {midX(), midY()}; }

    // The same rectangle with a non-negative width and height.
    Rect standardized() const;

    // Mirrored top to bottom inside a container; only the container's height counts.
    // verticallyFlipped() gives the same rectangle.
    Rect flipped(const Size& container) const;
    Rect verticallyFlipped(const Size& container) const { return flipped(container); }

    // A rectangle of the ratio (width / height) around the same centre: the longer side keeps
    // its length. Ratios 0 and 1 leave the rectangle as it is.
    Rect withAspectRatio(double ratio) const;

    bool operator==(const Rect&) const = default;
};

} // namespace wren
