#pragma once

#include "platform/graphics/GraphicsGeometry.h"
#include "platform/graphics/Raster.h"

#include <opencv2/core/utility.hpp>

#include <algorithm>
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
    // Pixels that the image is known to cover with opaque colour (alpha 255); empty when none are
    // known. A background under them never shows.
    virtual PixelRect opaquePixels() const { return {}; }
    // The pixels of the rectangle, where those inside the hole may be left with any value: the
    // caller covers each of them with an opaque pixel afterwards. Nodes that can spare the work
    // under the hole override it.
    virtual Raster renderAround(const PixelRect& rect, const PixelRect& /*hole*/) const { return render(rect); }
    // Composites the image source-over onto the target's pixels inside the clip, which lies
    // inside the target's bounds. Only the pixels the image covers are touched; nodes that can
    // blend without rendering a copy first override it.
    virtual void drawOver(Raster& target, const PixelRect& clip) const;
};

// The pixels whose centres lie inside the rectangle.
PixelRect pixelsCenteredInside(const ImageRect& rect);

// The pixels of the region that an image of the extent can cover.
PixelRect coveredRegion(const ImageRect& extent, const PixelRect& clip);

// Source-over of the source's pixels inside the region onto the target (premultiplied).
void blendOver(Raster& target, const Raster& source, const PixelRect& region);
// Source-over of one colour onto the target's pixels inside the region.
void blendColorOver(Raster& target, const Rgba8& color, const PixelRect& region);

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
    // Bands of a few rows each keep the threads busy to the end without costing a call a row.
    const int stripes = std::max(1, static_cast<int>(static_cast<long long>(rows) * columns / (64 * 1024)));
    cv::parallel_for_(cv::Range(0, rows), [&](const cv::Range& band) { body(band.start, band.end); },
                      std::min(stripes, rows));
}

// x · y / 255, rounded, for 8-bit components.
inline unsigned multiplyBytes(unsigned x, unsigned y)
{
    const unsigned t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

} // namespace corvane
