/*
 * Paints a marker for one point in time, taking the outline from TimelineRules::markerPath and the
 * fill from its own colour. Without a given colour it uses the application's highlight colour as
 * it is at construction, so a later palette change does not reach it.
 */
#include "Corvane/timeline/MarkerView.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

namespace corvane {

MarkerView::MarkerView(const QString& identifier, MarkerType markerType, std::optional<QColor> fillColor,
                       MarkerTime time, QWidget* parent)
    : QWidget(parent), markerType_(markerType), time_(time),
      fillColor_(fillColor.value_or(QApplication::palette().color(QPalette::Highlight)))
{
    setObjectName(identifier);
    // The ruler hit-tests its markers itself, in the order they were added.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MarkerView::setFillColor(const QColor& color)
{
    fillColor_ = color;
    update();
}

QString MarkerView::description() const
{
    return QStringLiteral("<MarkerView: identifier=%1 type=%2 time=%3>")
        .arg(identifier(), TimelineRules::rawValue(markerType_), QString::number(time_.seconds()));
}

void MarkerView::paintEvent(QPaintEvent*)
{
    if (width() == 0 && height() == 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shapes are drawn in y-up coordinates, flipped here once.
    painter.setTransform(QTransform(1, 0, 0, -1, 0, height()));
    // After the flip, y = 0 is the bottom edge: in a marker 20 high, a path point at y 5 is
    // painted at 15.
    const QPainterPath path = TimelineRules::markerPath(markerType_, QRectF(rect()), padding_);
    painter.fillPath(path, fillColor_);
    // Stroked after the fill, because half of the 2-wide line lies inside the path and would be
    // covered.
    QPen outline(Qt::white, 2);
    outline.setJoinStyle(Qt::RoundJoin);
    painter.strokePath(path, outline);
}

} // namespace corvane
