/*
 * Paints a full-height line down the middle of the widget and lets mouse events through to what
 * lies below.
 */
#include "Corvane/timeline/MovieTrackCursorView.h"

#include <QPainter>

namespace corvane {

MovieTrackCursorView::MovieTrackCursorView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MovieTrackCursorView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(cursorColor, cursorWidth));
    // Taken from a QRectF to get the true middle: a width of 10 gives 5, where QRect's integer
    // centre gives 4.
    const double x = QRectF(rect()).center().x();
    painter.drawLine(QPointF(x, 0), QPointF(x, height()));
}

} // namespace corvane
