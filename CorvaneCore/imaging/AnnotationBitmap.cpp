/*
 * Provides a Qt raster to draw on with y pointing up: make() checks the size, the constructor sets
 * up the flipped painter, and finish() closes it and hands over the pixels.
 */
#include "CorvaneCore/imaging/AnnotationBitmap.h"

#include <cmath>
#include <limits>

namespace corvane {

std::unique_ptr<AnnotationBitmap> AnnotationBitmap::make(double width, double height)
{
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1) return nullptr;
    // Kept as doubles so that the product below cannot overflow: 30000 x 20000 needs 2.4 billion
    // bytes and is refused.
    const double w = std::trunc(width), h = std::trunc(height);
    // QImage counts bytes in an int.
    if (w * h * 4 > std::numeric_limits<int>::max()) return nullptr;
    QImage image(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) return nullptr;
    image.fill(Qt::transparent);
    return std::unique_ptr<AnnotationBitmap>(new AnnotationBitmap(std::move(image)));
}

AnnotationBitmap::AnnotationBitmap(QImage image) : image_(std::move(image))
{
    painter_ = std::make_unique<QPainter>(&image_);
    painter_->setRenderHint(QPainter::Antialiasing);
    painter_->setRenderHint(QPainter::TextAntialiasing);
    // In a bitmap 100 high, canvas y 10 becomes raster y 90.
    painter_->translate(0, image_.height());
    painter_->scale(1, -1);
}

AnnotationBitmap::~AnnotationBitmap() = default;

GraphicsImage AnnotationBitmap::finish()
{
    // The painter must end before the pixels are read; painter() must not be called afterwards.
    if (painter_) painter_->end();
    painter_.reset();
    return GraphicsImage::fromRaster(Raster::fromQImage(image_));
}

} // namespace corvane
