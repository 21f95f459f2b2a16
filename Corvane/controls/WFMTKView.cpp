/*
 * Paints one image over a plain background; the setters only request a repaint, which ends in
 * draw().
 */
#include "Corvane/controls/WFMTKView.h"

#include <QPainter>

namespace corvane {

void WFMTKView::setup()
{
    setUp_ = true;
    clearColor_ = QColor::fromRgbF(0.0f, 0.5f, 0.5f, 1.0f);
    update();
}

void WFMTKView::setImage(const QImage& image)
{
    image_ = image;
    update();
}

void WFMTKView::paintEvent(QPaintEvent*)
{
    draw();
}

void WFMTKView::draw()
{
    if (!setUp_ || image_.isNull()) return;
    QPainter painter(this);
    painter.fillRect(rect(), clearColor_);
    const QSizeF imageSize = image_.deviceIndependentSize();
    // A view 100 high puts an image 30 high at y 70; a taller image gets a negative y and loses
    // its top.
    painter.drawImage(QPointF(0, height() - imageSize.height()), image_);
}

} // namespace corvane
