#include "platform/graphics/ConvertedRows.h"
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
        const auto from = static_cast<std::size_t>(overlap.x - bounds_.x) * 4;
        const auto to = static_cast<std::size_t>(overlap.x - rect.x) * 4;
        forEachBand(overlap, [&](const Raster& band) {
            for (int y = band.bounds().y; y < band.bounds().maxY(); ++y)
                std::memcpy(raster.row(y - rect.y) + to, band.row(y - band.bounds().y) + from, bytes);
        });
        return raster;
    }
    void drawOver(Raster& target, const PixelRect& clip) const override
    {
        const PixelRect region = clip.intersected(target.bounds()).intersected(bounds_);
        forEachBand(region, [&](const Raster& band) { blendOver(target, band, band.bounds().intersected(region)); });
    }
    // The whole picture when it has no alpha, or when every pixel is opaque, looked at once.
    PixelRect opaquePixels() const override
    {
        std::call_once(opaqueChecked_, [this] { opaque_ = !picture_.isNull() && everyPixelOpaque(); });
        return opaque_ ? bounds_ : PixelRect{};
    }

private:
    // Calls use(band) with the picture's rows of the region converted, band after band; each band
    // is placed on the canvas and as wide as the picture.
    template <class Use>
    void forEachBand(const PixelRect& region, const Use& use) const
    {
        if (region.isEmpty()) return;
        for (int y = region.y; y < region.maxY(); y += kBandRows) {
            const int rows = std::min(kBandRows, region.maxY() - y);
            // Canvas rows [y, y + rows) are the picture's rows counted from its top edge down.
            const int top = bounds_.maxY() - (y + rows);
            use(Raster::fromQImage(convertedRows(picture_, top, rows, QImage::Format_RGBA8888_Premultiplied), bounds_.x, y));
        }
    }
    bool everyPixelOpaque() const
    {
        if (!picture_.hasAlphaChannel()) return true;
        std::atomic<bool> opaque = true;
        for (int top = 0; top < picture_.height() && opaque; top += kBandRows) {
            const QImage rows = convertedRows(picture_, top, std::min(kBandRows, picture_.height() - top),
                                              QImage::Format_RGBA8888_Premultiplied);
            forEachRowBand(rows.height(), rows.width(), [&](int begin, int end) {
                for (int r = begin; r < end && opaque.load(std::memory_order_relaxed); ++r) {
                    const uchar* p = rows.constScanLine(r);
                    uchar all = 255;
                    for (int i = 3; i < rows.width() * 4; i += 4) all &= p[i];
                    if (all != 255) opaque.store(false, std::memory_order_relaxed);
                }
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
