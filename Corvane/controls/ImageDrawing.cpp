/*
 * Copies an image, or part of one, into a target rectangle, keeping the changed render hint and
 * composition mode from leaking into the caller's painter.
 */
#include "Corvane/controls/ImageDrawing.h"

#include <QImage>
#include <QPainter>

namespace corvane {

void drawHighQuality(QPainter& painter, const QImage& image, const QRectF& in, const QRectF& from)
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(in, image, from.isEmpty() ? QRectF(image.rect()) : from);
    painter.restore();
}

} // namespace corvane
