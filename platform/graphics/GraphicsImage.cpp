/*
 * Builds images as trees of shared nodes and makes pixels only when asked. The factories and
 * cropped wrap a node in a GraphicsImage; a null node stands for the empty image, which extent,
 * cropped and render test for. pngData calls render, which rounds the extent to pixels and hands
 * that rectangle to the node, and a crop asks its input in turn. Crops and kernels both choose
 * their pixels with pixelsCenteredInside, so they agree on which ones an edge keeps.
 */
#include "platform/graphics/GraphicsImage.h"

#include "platform/graphics/ImageNode.h"
#include "platform/graphics/PngEncoder.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

namespace corvane {

namespace {

// The colour arrives already premultiplied from constantColor, so a render is a plain fill and
// uniformColor answers without a raster.
class ConstantColorNode final : public ImageNode {
public:
    explicit ConstantColorNode(Rgba8 color) : color_(color) {}
    ImageRect extent() const override { return ImageRect::infinite(); }
    Raster render(const PixelRect& rect) const override
    {
        Raster raster(rect);
        raster.fill(color_);
        return raster;
    }
    std::optional<Rgba8> uniformColor() const override { return color_; }

private:
    Rgba8 color_;
};

class RasterNode final : public ImageNode {
public:
    explicit RasterNode(Raster raster) : raster_(std::move(raster)) {}
    ImageRect extent() const override { return raster_.bounds().toImageRect(); }
    // Only the pixels outside the stored ones are cleared, and the copy is spread over threads:
    // a frame's layers copy whole rasters.
    Raster render(const PixelRect& rect) const override
    {
        Raster raster = Raster::uninitialized(rect);
        raster.clearOutside(raster_.bounds());
        const PixelRect overlap = rect.intersected(raster_.bounds());
        if (overlap.isEmpty()) return raster;
        // Offsets are in bytes from the start of each raster's own row. With stored pixels from x
        // = 10 and a request for x = 5 to 15, the overlap starts at 10: from is 0, to is 20, and
        // 20 bytes are copied per row.
        const auto bytes = static_cast<std::size_t>(overlap.width) * 4;
        const auto from = static_cast<std::size_t>(overlap.x - raster_.bounds().x) * 4;
        const auto to = static_cast<std::size_t>(overlap.x - rect.x) * 4;
        forEachRowBand(overlap.height, overlap.width, [&](int begin, int end) {
            for (int y = overlap.y + begin; y < overlap.y + end; ++y)
                std::memcpy(raster.row(y - rect.y) + to, raster_.row(y - raster_.bounds().y) + from, bytes);
        });
        return raster;
    }
    const Raster* storedRaster() const override { return &raster_; }
    void drawOver(Raster& target, const PixelRect& clip) const override
    {
        // The clip may reach past the target, so it is cut to the target's bounds first.
        blendOver(target, raster_, clip.intersected(target.bounds()));
    }
    // The whole raster when every pixel is opaque, looked at once, when first asked.
    PixelRect opaquePixels() const override
    {
        // Nodes are shared between threads: one thread scans while the others wait, and the plain
        // bool is then read without a race.
        std::call_once(opaqueChecked_, [this] { opaque_ = everyPixelOpaque(raster_); });
        return opaque_ ? raster_.bounds() : PixelRect{};
    }

private:
    static bool everyPixelOpaque(const Raster& raster)
    {
        std::atomic<bool> opaque = true;
        forEachRowBand(raster.height(), raster.width(), [&](int begin, int end) {
            // Relaxed order is enough because the flag guards no other data: a band that sees the
            // change late only scans further rows for nothing.
            for (int r = begin; r < end && opaque.load(std::memory_order_relaxed); ++r) {
                const std::uint8_t* p = raster.row(r);
                std::uint8_t all = 255;
                // Every fourth byte from index 3 is an alpha. ANDed together they stay 255 only if
                // each is 255; a single 254 leaves 254.
                for (int i = 3; i < raster.width() * 4; i += 4) all &= p[i];
                if (all != 255) opaque.store(false, std::memory_order_relaxed);
            }
        });
        // With no rows to scan the flag stays true, so an empty raster is ruled out here.
        return opaque && !raster.isEmpty();
    }

    Raster raster_;
    mutable std::once_flag opaqueChecked_;
    mutable bool opaque_ = false;
};

class CropNode final : public ImageNode {
public:
    CropNode(std::shared_ptr<const ImageNode> input, const ImageRect& rect)
        : input_(std::move(input)), extent_(input_->extent().intersected(rect)), kept_(pixelsCenteredInside(extent_))
    {
    }
    ImageRect extent() const override { return extent_; }
    Raster render(const PixelRect& rect) const override { return renderAround(rect, {}); }
    Raster renderAround(const PixelRect& rect, const PixelRect& hole) const override
    {
        const PixelRect inside = rect.intersected(kept_);
        // Every node renders exactly the rectangle it is asked for, so a rectangle wholly kept
        // needs no second copy.
        if (inside == rect && !rect.isEmpty()) return input_->renderAround(rect, hole);
        Raster raster(rect);
        // The pixels cropped away stay clear. The hole is cut to the part that the input is asked
        // for.
        if (!inside.isEmpty()) raster.copyFrom(input_->renderAround(inside, hole.intersected(inside)));
        return raster;
    }
    PixelRect opaquePixels() const override { return input_->opaquePixels().intersected(kept_); }
    void drawOver(Raster& target, const PixelRect& clip) const override
    {
        const PixelRect inside = clip.intersected(kept_);
        if (!inside.isEmpty()) input_->drawOver(target, inside);
    }

private:
    // The order of these members matters: extent_ is computed through input_, as the constructor's
    // parameter has been moved from by then, and kept_ is computed from extent_.
    std::shared_ptr<const ImageNode> input_;
    ImageRect extent_;
    PixelRect kept_;
};

// A kernel painted row by row into the rendered raster, over the pixels centred in its extent.
class KernelNode final : public ImageNode {
public:
    KernelNode(const ImageRect& extent, GraphicsImage::RowPainterSetup setup)
        : extent_(extent), painted_(pixelsCenteredInside(extent)), setup_(std::move(setup))
    {
    }
    ImageRect extent() const override { return extent_; }
    Raster render(const PixelRect& rect) const override { return renderAround(rect, {}); }
    // Rows that cross the hole are painted on either side of it only.
    Raster renderAround(const PixelRect& rect, const PixelRect& hole) const override
    {
        const PixelRect region = rect.intersected(painted_);
        // The setup runs once per render, before the rows are split into bands, and is not called
        // for an empty region. The one painter it returns is then shared by all bands.
        const GraphicsImage::RowPainter painter = region.isEmpty() ? nullptr : setup_(region);
        if (!painter) return Raster(rect);
        // The painter writes every byte of its rows: only what lies outside them is cleared.
        Raster raster = Raster::uninitialized(rect);
        raster.clearOutside(region);
        // Pixels of the hole are left uninitialised in the result, so the caller must overwrite
        // them before reading them.
        const PixelRect skipped = hole.intersected(region);
        forEachRowBand(region.height, region.width, [&](int begin, int end) {
            for (int r = begin; r < end; ++r) {
                const int y = region.y + r;
                std::uint8_t* line = raster.row(y - rect.y);
                // The painter gets canvas columns, while the byte offset counts from rect.x, as
                // the region may start further right. Empty spans are dropped; they occur where
                // the hole touches the region's side.
                const auto paint = [&](int from, int to) {
                    if (to > from) painter(from, y, to - from, line + static_cast<std::size_t>(from - rect.x) * 4);
                };
                if (skipped.isEmpty() || y < skipped.y || y >= skipped.maxY()) {
                    paint(region.x, region.maxX());
                } else {
                    // With a region from 0 to 100 and a hole from 30 to 60, this paints 30 pixels
                    // from column 0 and 40 from column 60.
                    paint(region.x, skipped.x);
                    paint(skipped.maxX(), region.maxX());
                }
            }
        });
        return raster;
    }

private:
    ImageRect extent_;
    PixelRect painted_;
    GraphicsImage::RowPainterSetup setup_;
};

} // namespace

// Pixel i has its centre at i + 0.5, so it is inside when x - 0.5 <= i < maxX - 0.5, and rounding
// both bounds up gives the first pixel kept and the first one not kept. For x = 0.5 and width 2
// the bounds are 0 and 2: pixels 0 and 1 are kept, while pixel 2, centred on the right edge, is
// not. Rectangles that share an edge therefore never both keep a pixel.
PixelRect pixelsCenteredInside(const ImageRect& rect)
{
    const ImageRect shifted{rect.x - 0.5, rect.y - 0.5, rect.width, rect.height};
    if (shifted.isInfinite()) return PixelRect::enclosing(shifted);
    const int left = pixelCoordinate(std::ceil(shifted.minX()));
    const int bottom = pixelCoordinate(std::ceil(shifted.minY()));
    const int right = pixelCoordinate(std::ceil(shifted.maxX()));
    const int top = pixelCoordinate(std::ceil(shifted.maxY()));
    return {left, bottom, std::max(0, right - left), std::max(0, top - bottom)};
}

GraphicsImage GraphicsImage::fromKernel(const ImageRect& extent, RowPainter painter)
{
    // A null painter must be caught here: the lambda that wraps it is not null, so the other
    // overload would accept it and make an image with an extent.
    if (!painter) return {};
    return fromKernel(extent, RowPainterSetup([painter = std::move(painter)](const PixelRect&) { return painter; }));
}

GraphicsImage GraphicsImage::fromKernel(const ImageRect& extent, RowPainterSetup setup)
{
    if (extent.isEmpty() || extent.isInfinite() || !setup) return {};
    return GraphicsImage(std::make_shared<KernelNode>(extent, std::move(setup)));
}

GraphicsImage GraphicsImage::constantColor(const RgbaColor& color)
{
    return GraphicsImage(std::make_shared<ConstantColorNode>(Rgba8::premultiplied(color)));
}

GraphicsImage GraphicsImage::fromRaster(Raster raster)
{
    if (raster.isEmpty()) return {};
    return GraphicsImage(std::make_shared<RasterNode>(std::move(raster)));
}

ImageRect GraphicsImage::extent() const
{
    return node_ ? node_->extent() : ImageRect{};
}

GraphicsImage GraphicsImage::cropped(const ImageRect& rect) const
{
    // A crop that leaves nothing drops the node, so the result does not keep the input alive.
    if (!node_ || extent().intersected(rect).isEmpty()) return {};
    return GraphicsImage(std::make_shared<CropNode>(node_, rect));
}

Raster GraphicsImage::render(const PixelRect& rect) const
{
    if (!node_ || rect.isEmpty()) return Raster(rect);
    return node_->render(rect);
}

std::expected<Raster, GraphicsError> GraphicsImage::render() const
{
    const ImageRect rect = extent();
    if (rect.isEmpty()) return std::unexpected(GraphicsError::emptyImage);
    // Without this test, enclosing would clamp the sides and ask for a raster up to 2^29 pixels
    // wide and high.
    if (rect.isInfinite()) return std::unexpected(GraphicsError::infiniteExtent);
    // Rounding outwards can add clear edge pixels: a crop from x = 0.2 to 1.2 renders columns 0
    // and 1, but only the centre of column 0 lies inside.
    return render(PixelRect::enclosing(rect));
}

std::expected<QByteArray, GraphicsError> GraphicsImage::pngData() const
{
    const auto raster = render();
    if (!raster) return std::unexpected(raster.error());
    // Rows are read bottom-up, as the raster keeps them, so no flipped copy is made.
    const int height = raster->height();
    // PNG rows run from the top down while raster row 0 is the bottom one: at height 3, PNG row 0
    // reads raster row 2. The lambda holds the raster by reference, which is valid here because
    // the raster outlives the call.
    auto png = encodePng(
        raster->width(), height, [&raster, height](int y) { return raster->row(height - 1 - y); },
        PngInputAlpha::premultiplied);
    if (!png) return std::unexpected(GraphicsError::encodingFailed);
    return std::move(*png);
}

} // namespace corvane
