#pragma once

#include "platform/graphics/GraphicsGeometry.h"
#include "platform/graphics/Raster.h"

#include <opencv2/core/utility.hpp>

#include <optional>

namespace corvane {

// One step of an image recipe. Nodes are immutable and shared between images and threads.
class ImageNode {
public:
    virtual ~ImageNode() = default;

    virtual ImageRect extent() const = 0;
    // The pixels of the rectangle: the image inside its extent, transparent outside.
    virtual Raster render(const PixelRect& rect) const = 0;
    // The colour of an image that is one colour over its whole extent, kept symbolic so that
    // infinite images stay cheap.
    virtual std::optional<Rgba8> uniformColor() const { return std::nullopt; }
    // The node's own stored pixels, when it is a plain raster.
    virtual const Raster* storedRaster() const { return nullptr; }
};

// Calls use(raster) with the node's pixels of the rectangle; a stored raster of exactly that
// rectangle is lent without a copy.
template <class Use>
void withPixels(const ImageNode& node, const PixelRect& rect, const Use& use)
{
    if (const Raster* stored = node.storedRaster(); stored && stored->bounds() == rect) {
        use(*stored);
        return;
    }
    const Raster rendered = node.render(rect);
    use(rendered);
}

// Runs body(firstRow, endRow) over the rows, split across threads when the area is large.
template <class Body>
void forEachRowBand(int rows, int columns, const Body& body)
{
    constexpr long long kParallelArea = 256 * 256;
    if (static_cast<long long>(rows) * columns < kParallelArea) {
        body(0, rows);
        return;
    }
    cv::parallel_for_(cv::Range(0, rows), [&](const cv::Range& band) { body(band.start, band.end); });
}

// x · y / 255, rounded, for 8-bit components.
inline unsigned multiplyBytes(unsigned x, unsigned y)
{
    const unsigned t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

} // namespace corvane
