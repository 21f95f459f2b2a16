#pragma once

#include "platform/graphics/GraphicsGeometry.h"
#include "platform/graphics/RasterBufferPool.h"
#include "platform/graphics/RgbaColor.h"

#include <QImage>
#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <vector>

namespace corvane {

// One premultiplied 8-bit RGBA pixel.
struct Rgba8 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    // The colour premultiplied and rounded to 8 bits; components are clamped to 0...1.
    static Rgba8 premultiplied(const RgbaColor& color);

    bool operator==(const Rgba8&) const = default;
};

// Premultiplied RGBA8 pixels placed on the canvas. Rows are kept bottom-up: row 0 is the bottom
// row of the bounds, so canvas coordinates map onto rows and columns without a flip. The one
// vertical flip to Qt's top-down images happens in toQImage and fromQImage.
class Raster {
public:
    Raster() = default;
    // A transparent raster covering the bounds.
    explicit Raster(const PixelRect& bounds);
    // A raster covering the bounds whose pixels are left as the allocator gives them: for
    // callers that write every pixel, so that no pass clears what is overwritten anyway.
    static Raster uninitialized(const PixelRect& bounds);

    const PixelRect& bounds() const { return bounds_; }
    int width() const { return bounds_.width; }
    int height() const { return bounds_.height; }
    bool isEmpty() const { return bounds_.isEmpty(); }
    std::size_t stride() const { return static_cast<std::size_t>(bounds_.width) * 4; }
    // Places the raster with its bottom-left pixel at (x, y); the pixels stay.
    void moveTo(int x, int y);

    // Row r from the bottom of the raster.
    std::uint8_t* row(int r) { return pixels_.data() + stride() * static_cast<std::size_t>(r); }
    const std::uint8_t* row(int r) const { return pixels_.data() + stride() * static_cast<std::size_t>(r); }

    // The pixel at canvas (x, y); transparent outside the bounds.
    Rgba8 pixel(int x, int y) const;
    void setPixel(int x, int y, const Rgba8& value);
    void fill(const Rgba8& value);
    // Reverses the order of the rows in place: for pixels drawn top row first into the raster's
    // memory (by a QImage over it), which then lie as the raster keeps them.
    void reverseRows();
    // Clears the pixels of the raster that lie outside the rectangle.
    void clearOutside(const PixelRect& kept);
    // Copies the pixels of the source that lie inside this raster's bounds.
    void copyFrom(const Raster& source);

    // An OpenCV view of the pixels (CV_8UC4, bottom-up rows); no copy is made. The const
    // overload must only be read through.
    cv::Mat mat();
    cv::Mat mat() const;

    // A top-down copy in QImage::Format_RGBA8888_Premultiplied.
    QImage toQImage() const&;
    // The same image made of this raster's own pixels, turned top-down in place: no copy.
    QImage toQImage() &&;
    // The image converted to premultiplied RGBA8 with its bottom-left pixel placed at (x, y). It is
    // converted a band of rows at a time, so that no converted copy of the whole is held beside both.
    static Raster fromQImage(const QImage& image, int x = 0, int y = 0);
    // The same from an image given up: it is released as soon as its pixels are copied.
    static Raster fromQImage(QImage&& image, int x = 0, int y = 0);

private:
    struct Uninitialized {};
    Raster(const PixelRect& bounds, Uninitialized);

    PixelRect bounds_;
    std::vector<std::uint8_t, PooledAllocator<std::uint8_t>> pixels_;
};

} // namespace corvane
