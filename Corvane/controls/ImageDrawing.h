#pragma once

#include <QRectF>

class QImage;
class QPainter;

namespace corvane {

// Draws the part `from` of the image (all of it for an empty rectangle) into `in`, smoothly
// scaled, replacing what lay there: transparent parts of the image leave the target transparent.
void drawHighQuality(QPainter& painter, const QImage& image, const QRectF& in, const QRectF& from = QRectF());

} // namespace corvane
