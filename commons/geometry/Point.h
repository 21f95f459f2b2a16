#pragma once

namespace wren {

struct Rect;

// A point, or a vector from the origin, in floating-point coordinates.
struct Point {
    double x = 0.0;
    double y = 0.0;

    double distance(const Point& other) const;
    // The Euclidean length of the point taken as a vector; magnitude() is the same value.
    double length() const;
    double magnitude() const { return length(); }

    // Limits x to minX...maxX and y to minY...maxY; points on the edge stay where they are.
    Point clamped(const Rect& rect) const;
    void clamp(const Rect& rect) { *this = clamped(rect); }

    // Moves each coordinate inside the rectangle to its nearer edge (the middle goes to the
    // maximum); a coordinate outside the rectangle is kept.
    Point snappedToCorner(const Rect& rect) const;
    void snapToCorner(const Rect& rect) { *this = snappedToCorner(rect); }

    // Both coordinates rounded down to whole numbers, then moved by the offset.
    Point floored(double adding) const;

    bool operator==(const Point&) const = default;
};

} // namespace wren
