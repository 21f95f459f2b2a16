/*
 * Scales an image into a frame buffer from a pool, from the caller or newly made, with one helper
 * that checks and draws for all three.
 */
#include "CorvaneCore/imaging/PixelBuffer.h"

#include <QPainter>

namespace corvane {
namespace {

bool drawFilling(const QImage& image, QImage& target)
{
    if (target.isNull() || target.format() != QImage::Format_RGB32) return false;
    QPainter painter(&target);
    if (!painter.isActive()) return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, target.width(), target.height()), image);
    return true;
}

} // namespace

std::optional<QImage> pixelBuffer(const QImage& image, const PixelBufferPool* pool, QImage* buffer)
{
    if (pool) {
        // An empty function counts as a pool with nothing to give; calling it would throw.
        std::optional<QImage> pooled = (*pool) ? (*pool)() : std::nullopt;
        if (!pooled || !drawFilling(image, *pooled)) return std::nullopt;
        return pooled;
    }
    if (buffer) {
        if (!drawFilling(image, *buffer)) return std::nullopt;
        // This copy shares its pixels with the caller's buffer until one of them is written to.
        return *buffer;
    }
    if (image.isNull()) return std::nullopt;
    QImage fresh(image.size(), QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, which would show through transparent parts of the
    // image.
    fresh.fill(Qt::black);
    if (!drawFilling(image, fresh)) return std::nullopt;
    return fresh;
}

} // namespace corvane
