#pragma once

#include <optional>
#include <span>

namespace corvane {

// Geometry of the image layer, in canvas units with the origin at the bottom left and y growing
// upwards. One canvas unit is one pixel of a raster.

struct ImagePoint {
    double x = 0;
    double y = 0;

    bool operator==(const ImagePoint&) const = default;
};

// A rectangle by its bottom-left corner and size. A rectangle without area is empty; the
// infinite rectangle is the extent of images that cover the whole plane.
struct ImageRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    static ImageRect infinite();
    // The smallest rectangle that holds the points; there must be at least one.
    static ImageRect bounding(std::span<const ImagePoint> points);

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    bool isEmpty() const { return !(width > 0 && height > 0); }
    // True when the rectangle reaches infinity along either axis.
    bool isInfinite() const;

    ImageRect intersected(const ImageRect& other) const;
    ImageRect united(const ImageRect& other) const;
    // Grown by dx on the left and right and by dy at the bottom and top; infinity stays.
    ImageRect outset(double dx, double dy) const;

    bool operator==(const ImageRect&) const = default;
};

// The most pixels one raster may hold (a gibibyte of RGBA): larger images are not made.
inline constexpr long long maximumRasterArea = 1LL << 28;

// A pixel coordinate for a canvas value that is already whole (floored or ceiled), brought into
// ±2^28, where every raster lies; NaN gives 0.
int pixelCoordinate(double wholeValue);

// A rectangle of whole pixels: x, y is the bottom-left pixel.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    // The smallest pixel rectangle that holds the rectangle; infinite sides are clamped far out.
    static PixelRect enclosing(const ImageRect& rect);

    int maxX() const { return x + width; }
    int maxY() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    long long area() const { return isEmpty() ? 0 : static_cast<long long>(width) * height; }
    PixelRect intersected(const PixelRect& other) const;
    PixelRect outset(int dx, int dy) const { return {x - dx, y - dy, width + 2 * dx, height + 2 * dy}; }
    ImageRect toImageRect() const { return {double(x), double(y), double(width), double(height)}; }

    bool operator==(const PixelRect&) const = default;
};

// An affine map x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    static AffineTransform translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }

    // This transform followed by the next one.
    AffineTransform then(const AffineTransform& next) const;
    std::optional<AffineTransform> inverted() const;
    ImagePoint map(const ImagePoint& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The bounding box of the mapped rectangle; the infinite rectangle stays infinite.
    ImageRect mapRect(const ImageRect& rect) const;

    bool operator==(const AffineTransform&) const = default;
};

} // namespace corvane
