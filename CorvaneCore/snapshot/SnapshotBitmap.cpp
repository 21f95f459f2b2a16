/*
 * Draws through a QPainter into an image held here, behind a flip that gives callers bottom-up
 * canvas coordinates. Both makers refuse an empty size, then pass an image to the private
 * constructor, which opens the painter on it. Drawing goes through that painter until finish()
 * ends and drops it, so nothing may be drawn afterwards.
 */
#include "CorvaneCore/snapshot/SnapshotBitmap.h"

#include <QTransform>

#include <cmath>
#include <limits>

namespace corvane {

std::unique_ptr<SnapshotBitmap> SnapshotBitmap::make(double width, double height)
{
    if (!std::isfinite(width) || !std::isfinite(height)) return nullptr;
    // Kept as doubles so that the byte count below cannot overflow before it is compared; a side
    // of 0.9 truncates to 0 and is refused.
    const double w = std::trunc(width), h = std::trunc(height);
    if (w < 1 || h < 1) return nullptr;
    // QImage counts its bytes in an int.
    if (w * h * 4 > std::numeric_limits<int>::max()) return nullptr;
    QImage image(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) return nullptr;
    image.fill(Qt::transparent);
    return std::unique_ptr<SnapshotBitmap>(new SnapshotBitmap(std::move(image)));
}

std::unique_ptr<SnapshotBitmap> SnapshotBitmap::over(Raster& raster)
{
    if (raster.isEmpty()) return nullptr;
    // The image wraps the raster's memory without owning it, so the raster must outlive both the
    // bitmap and the image from finish().
    QImage image(raster.row(0), raster.width(), raster.height(), static_cast<qsizetype>(raster.stride()),
                 QImage::Format_RGBA8888_Premultiplied);
    return std::unique_ptr<SnapshotBitmap>(new SnapshotBitmap(std::move(image)));
}

SnapshotBitmap::SnapshotBitmap(QImage image) : image_(std::move(image))
{
    painter_ = std::make_unique<QPainter>(&image_);
    painter_->setRenderHint(QPainter::Antialiasing);
    painter_->setRenderHint(QPainter::TextAntialiasing);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform);
    painter_->translate(0, image_.height());
    painter_->scale(1, -1);
}

SnapshotBitmap::~SnapshotBitmap() = default;

void SnapshotBitmap::concatenate(const AffineTransform& transform)
{
    painter_->setWorldTransform(QTransform(transform.a, transform.b, transform.c, transform.d, transform.tx,
                                           transform.ty),
                                true);
}

void SnapshotBitmap::fillRect(const wren::Rect& rect, const RgbaColor& color)
{
    const auto r = rect.standardized();
    painter_->fillRect(QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height), toQColor(color));
}

void SnapshotBitmap::drawImage(const QImage& picture, const wren::Rect& rect)
{
    const auto r = rect.standardized();
    painter_->save();
    // Pictures are stored top row first: draw them in a local top-down frame at the top edge.
    painter_->translate(r.origin.x, r.origin.y + r.size.height);
    // Cancels the constructor's flip: on a canvas 100 high, a rectangle at y = 10 and 20 high
    // starts at row 70 and its picture runs down to row 90.
    painter_->scale(1, -1);
    painter_->drawImage(QRectF(0, 0, r.size.width, r.size.height), picture);
    painter_->restore();
}

QImage SnapshotBitmap::finish()
{
    if (painter_) painter_->end();
    painter_.reset();
    return image_;
}

} // namespace corvane
