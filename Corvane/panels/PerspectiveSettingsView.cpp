/*
 * Draws a pad with a handle and turns mouse positions into a point from -1 to 1 on both axes. A
 * press or a left drag goes through track(), which flips y, normalises the position, stores it,
 * asks for a repaint and then calls the owner's callback. Painting does the sum backwards to place
 * the handle.
 */
#include "Corvane/panels/PerspectiveSettingsView.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace corvane {

PerspectiveSettingsView::PerspectiveSettingsView(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(tr("Perspective"));
}

QPointF PerspectiveSettingsView::pointForLocation(QPointF location, QSizeF padSize, bool snapping)
{
    const double width = padSize.width();
    const double height = padSize.height();
    // A pad without area answers the centre, which avoids dividing by 0.
    if (width <= 0 || height <= 0) return {};
    QPointF clamped(std::clamp(location.x(), 0.0, width), std::clamp(location.y(), 0.0, height));
    const double midX = width / 2;
    const double midY = height / 2;
    if (snapping) {
        // Judged for x and y apart. On a pad 200 wide, x = 96 snaps to 100 and gives 0; x = 95 is
        // exactly 5 away, stays and gives -0.05.
        if (std::abs(clamped.x() - midX) < snapDistance) clamped.setX(midX);
        if (std::abs(clamped.y() - midY) < snapDistance) clamped.setY(midY);
    }
    return {(clamped.x() - midX) / (width * 0.5), (clamped.y() - midY) / (height * 0.5)};
}

QPointF PerspectiveSettingsView::handleCenter(QPointF point, QSizeF padSize)
{
    // On a 200 by 200 pad the point (0.5, -1) lands at (150, 0).
    const QPointF middle(padSize.width() / 2, padSize.height() / 2);
    return {middle.x() + point.x() * middle.x(), middle.y() + point.y() * middle.y()};
}

void PerspectiveSettingsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!painter.isActive()) return;
    // Into the pad's y-up coordinates.
    painter.translate(0, height());
    // Moved down first, then flipped, so y = 0 is the bottom edge; in the other order the drawing
    // would fall outside the widget.
    painter.scale(1, -1);
    const QRectF bounds(QPointF(0, 0), QSizeF(size()));
    painter.setPen(QPen(Qt::white, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.drawLine(QPointF(bounds.center().x(), bounds.top()), QPointF(bounds.center().x(), bounds.bottom()));
    painter.drawLine(QPointF(bounds.left(), bounds.center().y()), QPointF(bounds.right(), bounds.center().y()));

    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF center = handleCenter(perspectivePoint, bounds.size());
    const double radius = handleDiameter / 2;
    painter.setBrush(Qt::black);
    painter.drawEllipse(center, radius, radius);
}

void PerspectiveSettingsView::mousePressEvent(QMouseEvent* event)
{
    track(*event);
}

void PerspectiveSettingsView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons().testFlag(Qt::LeftButton)) track(*event);
}

void PerspectiveSettingsView::track(QMouseEvent& event)
{
    // Read from the event at hand, so Shift can be pressed or let go during a drag.
    const bool snapping = event.modifiers().testFlag(Qt::ShiftModifier);
    perspectivePoint = pointForLocation(toPad(event.position()), QSizeF(size()), snapping);
    update();
    if (onUpdatePoint) onUpdatePoint(perspectivePoint);
    event.accept();
}

} // namespace corvane
