/*
 * Draws entity shapes through a QPainter in whatever coordinates its transform sets up. The
 * stroking calls save and restore the painter, so pen, brush and antialiasing do not leak into the
 * next call. drawHandles relies only on the abstract fillRect, so it works with any EntityPainter.
 */
#include "Corvane/annotations/EntityPainter.h"

#include "Corvane/annotations/EntityGeometry.h"

#include <QPainter>
#include <QPolygonF>

namespace corvane {
namespace {

QRectF entityPainterRect(const wren::Rect& rect) { return {rect.minX(), rect.minY(), rect.maxX() - rect.minX(), rect.maxY() - rect.minY()}; }

// Butt caps and mitred joins, as outlines of the rendered annotations have.
QPen entityPen(const QColor& color, double lineWidth)
{
    QPen pen(color, lineWidth);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

} // namespace

void drawHandles(EntityPainter& painter, const std::vector<wren::Rect>& handles)
{
    // All black squares come before the white ones; in a single loop, the border of a later handle
    // would cover the white of an overlapping earlier one.
    for (const wren::Rect& handle : handles) painter.fillRect(EntityGeometry::grown(handle, 2), Qt::black);
    for (const wren::Rect& handle : handles) painter.fillRect(handle, Qt::white);
}

void QPainterEntityPainter::strokeRect(const wren::Rect& rect, const QColor& color, double lineWidth)
{
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setPen(entityPen(color, lineWidth));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(entityPainterRect(rect));
    painter_.restore();
}

void QPainterEntityPainter::fillRect(const wren::Rect& rect, const QColor& color)
{
    painter_.fillRect(entityPainterRect(rect), color);
}

void QPainterEntityPainter::strokePolyline(const std::vector<wren::Point>& points, const QColor& color, double lineWidth)
{
    // A single point has no segment to stroke, so nothing is drawn.
    if (points.size() < 2) return;
    QPolygonF polyline;
    for (const wren::Point& point : points) polyline << QPointF(point.x, point.y);
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setPen(entityPen(color, lineWidth));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawPolyline(polyline);
    painter_.restore();
}

} // namespace corvane
