#include "platform/graphics/GraphicsImage.h"
#include "platform/graphics/ImageNode.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace corvane {

namespace {

// Rows converted at a time: a few megabytes of a picture tens of thousands of pixels wide.
constexpr int kBandRows = 256;

// A picture at its place, its rows converted to premultiplied RGBA8 a band at a time as a render
// reads them.
class PictureNode final : public ImageNode {
public:
    PictureNode(QImage picture, int x, int y)
        : picture_(std::move(picture)), bounds_{x, y, picture_.width(), picture_.height()}
    {
    }
    ImageRect extent() const override { return bounds_.toImageRect(); }
    Raster render(const PixelRect& rect) const override
    {
        Raster raster = Raster::uninitialized(rect);
        raster.clearOutside(bounds_);
        const PixelRect overlap = rect.intersected(bounds_);
        const auto bytes = static_cast<std::size_t>(overlap.width) * 4;
        const auto to = static_cast<std::size_t>(overlap.x - rect.x) * 4;
        forEachBand(overlap, [&](const Raster& band) {
            const auto from = static_cast<std::size_t>(overlap.x - band.bounds().x) * 4;
            for (int y = band.bounds().y; y < band.bounds().maxY(); ++y)
                std::memcpy(raster.row(y - rect.y) + to, band.row(y - band.bounds().y) + from, bytes);
        });
        return raster;
    }
    void drawOver(Raster& target, const PixelRect& clip) const override
    {
        const PixelRect region = clip.intersected(target.bounds()).intersected(bounds_);
        forEachBand(region, [&](const Raster& band) { blendOver(target, band, band.bounds()); });
    }
    // The whole picture when it has no alpha, or when every pixel is opaque, looked at once.
    PixelRect opaquePixels() const override
    {
        std::call_once(opaqueChecked_, [this] { opaque_ = !picture_.isNull() && everyPixelOpaque(); });
        return opaque_ ? bounds_ : PixelRect{};
    }

private:
    // Calls use(band) with the picture's pixels of the region converted, band after band of rows,
    // each placed on the canvas; a picture of less than a byte a pixel is converted in whole rows.
    template <class Use>
    void forEachBand(const PixelRect& region, const Use& use) const
    {
        if (region.isEmpty()) return;
        const bool wholeRows = picture_.depth() % 8 != 0;
        const int left = wholeRows ? 0 : region.x - bounds_.x;
        const int width = wholeRows ? bounds_.width : region.width;
        const auto offset = static_cast<std::size_t>(left) * static_cast<std::size_t>(picture_.depth() / 8);
        for (int y = region.y; y < region.maxY(); y += kBandRows) {
            const int rows = std::min(kBandRows, region.maxY() - y);
            // Canvas rows [y, y + rows) are the picture's rows counted from its top edge down.
            const int top = bounds_.maxY() - (y + rows);
            // A view of the band in the picture's own memory, converted into pixels of its own.
            QImage band(picture_.constScanLine(top) + offset, width, rows, picture_.bytesPerLine(), picture_.format());
            if (picture_.colorCount() > 0) band.setColorTable(picture_.colorTable());
            use(Raster::fromQImage(band.convertToFormat(QImage::Format_RGBA8888_Premultiplied), bounds_.x + left, y));
        }
    }
    bool everyPixelOpaque() const
    {
        if (!picture_.hasAlphaChannel()) return true;
        std::atomic<bool> opaque = true;
        for (int y = bounds_.y; y < bounds_.maxY() && opaque; y += kBandRows) {
            forEachBand({bounds_.x, y, bounds_.width, std::min(kBandRows, bounds_.maxY() - y)}, [&](const Raster& band) {
                forEachRowBand(band.height(), band.width(), [&](int begin, int end) {
                    for (int r = begin; r < end && opaque.load(std::memory_order_relaxed); ++r) {
                        const std::uint8_t* p = band.row(r);
                        std::uint8_t all = 255;
                        for (int i = 3; i < band.width() * 4; i += 4) all &= p[i];
                        if (all != 255) opaque.store(false, std::memory_order_relaxed);
                    }
                });
            });
        }
        return opaque;
    }

    QImage picture_;
    PixelRect bounds_;
    mutable std::once_flag opaqueChecked_;
    mutable bool opaque_ = false;
};

} // namespace

GraphicsImage GraphicsImage::fromPicture(QImage picture, int x, int y)
{
    if (picture.isNull()) return {};
    return GraphicsImage(std::make_shared<PictureNode>(std::move(picture), x, y));
}

} // namespace corvane
