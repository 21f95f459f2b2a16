/*
 * Stores, edits and converts premultiplied RGBA8 pixels whose rows run bottom-up. Canvas
 * coordinates become buffer positions by subtracting the origin of the bounds, after clipping to
 * them. Both placing constructors allocate through the uninitialised one, and the public one then
 * clears the pixels. Images from Qt are flipped and, where needed, converted in bands of rows
 * written straight into a new raster, while the way back either copies the rows or hands the
 * buffer itself to the QImage.
 */
#include "platform/graphics/Raster.h"

#include "platform/graphics/ConvertedRows.h"
#include "platform/graphics/ImageNode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace corvane {

namespace {

// Clamping first keeps the cast from wrapping; lround rounds to nearest, so 0.5 becomes 127.5 and
// then 128.
std::uint8_t toByte(double component)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(component, 0.0, 1.0) * 255.0));
}

} // namespace

Rgba8 Rgba8::premultiplied(const RgbaColor& color)
{
    const double alpha = std::clamp(color.alpha, 0.0, 1.0);
    return {toByte(color.red * alpha), toByte(color.green * alpha), toByte(color.blue * alpha), toByte(alpha)};
}

Raster::Raster(const PixelRect& bounds) : Raster(bounds, Uninitialized{})
{
    if (pixels_.empty()) return; // an empty raster has no rows to clear
    // Cleared in bands across threads: the first touch of fresh memory is where the system
    // clears its pages, and a large raster's pages are cleared in parallel that way.
    forEachRowBand(height(), width(), [this](int begin, int end) {
        // The rows of a band lie next to each other without padding, so one call clears them all.
        std::memset(row(begin), 0, stride() * static_cast<std::size_t>(end - begin));
    });
}

// Empty bounds keep their origin but become 0 by 0, so a negative width or height never reaches
// the size computation.
Raster::Raster(const PixelRect& bounds, Uninitialized)
    : bounds_(bounds.isEmpty() ? PixelRect{bounds.x, bounds.y, 0, 0} : bounds)
{
    // The pooled allocator default-initialises: resizing allocates without touching the bytes.
    pixels_.resize(static_cast<std::size_t>(bounds_.area()) * 4);
}

Raster Raster::uninitialized(const PixelRect& bounds)
{
    return Raster(bounds, Uninitialized{});
}

void Raster::moveTo(int x, int y)
{
    bounds_.x = x;
    bounds_.y = y;
}

Rgba8 Raster::pixel(int x, int y) const
{
    if (x < bounds_.x || y < bounds_.y || x >= bounds_.maxX() || y >= bounds_.maxY()) return {};
    // With bounds starting at x = 10, canvas x = 12 is at byte 8 of its row.
    const std::uint8_t* p = row(y - bounds_.y) + 4 * (x - bounds_.x);
    return {p[0], p[1], p[2], p[3]};
}

void Raster::setPixel(int x, int y, const Rgba8& value)
{
    // Writes outside the bounds are dropped silently.
    if (x < bounds_.x || y < bounds_.y || x >= bounds_.maxX() || y >= bounds_.maxY()) return;
    std::uint8_t* p = row(y - bounds_.y) + 4 * (x - bounds_.x);
    p[0] = value.r;
    p[1] = value.g;
    p[2] = value.b;
    p[3] = value.a;
}

void Raster::fill(const Rgba8& value)
{
    if (isEmpty()) return;
    // The scalar's order is the byte order in memory, red first, not OpenCV's customary BGR.
    mat().setTo(cv::Scalar(value.r, value.g, value.b, value.a));
}

void Raster::clearOutside(const PixelRect& kept)
{
    const PixelRect inside = bounds_.intersected(kept);
    if (inside.isEmpty()) {
        fill({});
        return;
    }
    // Rows relative to the raster, the end exclusive: bounds from y = 10 and a kept range of 15 to
    // 20 give rows 5 to 10.
    const int firstKept = inside.y - bounds_.y, endKept = inside.maxY() - bounds_.y;
    const auto left = static_cast<std::size_t>(inside.x - bounds_.x) * 4;
    const auto right = static_cast<std::size_t>(bounds_.maxX() - inside.maxX()) * 4;
    for (int r = 0; r < height(); ++r) {
        std::uint8_t* line = row(r);
        if (r < firstKept || r >= endKept) {
            std::memset(line, 0, stride());
            continue;
        }
        // Byte counts at four per pixel: for bounds 0 to 100 and kept columns 10 to 90, 40 bytes
        // are cleared at each end.
        if (left) std::memset(line, 0, left);
        if (right) std::memset(line + stride() - right, 0, right);
    }
}

// Pixels are replaced, not blended. Both rasters run bottom-up, so rows need only each raster's
// own offset, with no flip.
void Raster::copyFrom(const Raster& source)
{
    const PixelRect overlap = bounds_.intersected(source.bounds_);
    if (overlap.isEmpty()) return;
    const auto bytes = static_cast<std::size_t>(overlap.width) * 4;
    for (int y = overlap.y; y < overlap.maxY(); ++y) {
        const std::uint8_t* from = source.row(y - source.bounds_.y) + 4 * (overlap.x - source.bounds_.x);
        std::memcpy(row(y - bounds_.y) + 4 * (overlap.x - bounds_.x), from, bytes);
    }
}

cv::Mat Raster::mat()
{
    return cv::Mat(bounds_.height, bounds_.width, CV_8UC4, pixels_.data(), stride());
}

cv::Mat Raster::mat() const
{
    // cv::Mat takes only a non-const pointer, hence the cast.
    return cv::Mat(bounds_.height, bounds_.width, CV_8UC4, const_cast<std::uint8_t*>(pixels_.data()), stride());
}

void Raster::reverseRows()
{
    const std::size_t bytes = stride();
    const int pairs = height() / 2;
    // Bands cover only the lower half of the rows and each swaps with the mirrored ones, so no two
    // bands touch the same row. With height 5, rows 0 and 4 and rows 1 and 3 swap, and row 2
    // stays.
    forEachRowBand(pairs, width(), [&](int begin, int end) {
        std::vector<std::uint8_t> spare(bytes);
        for (int top = begin; top < end; ++top) {
            const int bottom = height() - 1 - top;
            std::memcpy(spare.data(), row(top), bytes);
            std::memcpy(row(top), row(bottom), bytes);
            std::memcpy(row(bottom), spare.data(), bytes);
        }
    });
}

QImage Raster::toQImage() &&
{
    if (isEmpty()) return {};
    const std::size_t bytes = stride();
    reverseRows();
    using Pixels = decltype(pixels_);
    // The buffer moves to the heap because the QImage does not copy it; the cleanup function
    // deletes it once the last image sharing it is gone.
    auto* owned = new Pixels(std::move(pixels_));
    const int w = width(), h = height();
    // Width and height are read before this reset, which leaves the raster empty to match its
    // moved-out pixels.
    bounds_ = {bounds_.x, bounds_.y, 0, 0};
    return QImage(owned->data(), w, h, static_cast<qsizetype>(bytes), QImage::Format_RGBA8888_Premultiplied,
                  [](void* pixels) { delete static_cast<Pixels*>(pixels); }, owned);
}

QImage Raster::toQImage() const&
{
    if (isEmpty()) return {};
    QImage image(width(), height(), QImage::Format_RGBA8888_Premultiplied);
    // Raster row 0 goes to the image's last line.
    for (int r = 0; r < height(); ++r) std::memcpy(image.scanLine(height() - 1 - r), row(r), stride());
    return image;
}

namespace {

// The rows of an image, turned bottom-up and converted to premultiplied RGBA8888 a band at a time,
// into a raster placed at (x, y): a conversion of the whole image would be held beside the raster,
// three copies of a picture that may be a gigabyte.
Raster convertedUpsideDown(const QImage& image, int x, int y)
{
    Raster raster = Raster::uninitialized(PixelRect{x, y, image.width(), image.height()});
    const int height = raster.height();
    const bool converted = image.format() != QImage::Format_RGBA8888_Premultiplied;
    forEachRowBand(height, raster.width(), [&](int begin, int end) {
        if (!converted) {
            for (int r = begin; r < end; ++r)
                std::memcpy(raster.row(r), image.constScanLine(height - 1 - r), raster.stride());
            return;
        }
        // Image rows [height - end, height - begin) hold raster rows [begin, end).
        const QImage rows = convertedRows(image, height - end, end - begin, QImage::Format_RGBA8888_Premultiplied);
        for (int r = begin; r < end; ++r) std::memcpy(raster.row(r), rows.constScanLine(end - 1 - r), raster.stride());
    });
    return raster;
}

} // namespace

Raster Raster::fromQImage(const QImage& image, int x, int y)
{
    if (image.isNull()) return Raster(PixelRect{x, y, 0, 0});
    return convertedUpsideDown(image, x, y);
}

Raster Raster::fromQImage(QImage&& image, int x, int y)
{
    if (image.isNull()) return Raster(PixelRect{x, y, 0, 0});
    // convertedUpsideDown takes a reference, so moving into a local is what releases the image on
    // return instead of leaving it in the caller's variable.
    const QImage owned = std::move(image);
    return convertedUpsideDown(owned, x, y);
}

} // namespace corvane
