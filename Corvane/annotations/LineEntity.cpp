/*
 * Keeps a line as normalised points and derives from them the handle rectangles in drawRects,
 * which drawing and hit-testing read. A drag runs beginMove, move, endMove: the first saves the
 * starting points, each move recomputes from those, and the last drops them. Whatever changes the
 * points or the content rectangle must rebuild drawRects, or the line is drawn and grabbed at its
 * old place.
 */
#include "Corvane/annotations/LineEntity.h"

#include "Corvane/annotations/EntityPainter.h"

#include <QPainterPath>
#include <QPainterPathStroker>

#include <cmath>

namespace corvane {
namespace {

QPointF lineHandleCenter(const wren::Rect& handle)
{
    const wren::Point centre = handle.center();
    return {centre.x, centre.y};
}

// The segment's outline as wide as a comfortable grab, with round ends.
QPainterPath segmentOutline(const wren::Rect& from, const wren::Rect& to)
{
    QPainterPath segment;
    segment.moveTo(lineHandleCenter(from));
    segment.lineTo(lineHandleCenter(to));
    QPainterPathStroker stroker;
    // A width of 5 makes the line grabbable up to 2.5 points to either side.
    stroker.setWidth(5);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setMiterLimit(1);
    QPainterPath outline = stroker.createStroke(segment);
    outline.setFillRule(Qt::WindingFill);
    return outline;
}

} // namespace

LineEntity::LineEntity(std::int64_t entityId, std::vector<wren::Point> initialPoints)
    : BaseEntity(entityId), points(std::move(initialPoints))
{
}

void LineEntity::setContentRect(const wren::Rect& rect)
{
    BaseEntity::setContentRect(rect);
    rebuildDrawRects();
}

// The result is empty when the content or a point is not finite; the line is then neither drawn
// nor hit.
void LineEntity::rebuildDrawRects() { drawRects = EntityGeometry::pointHandles(points, contentRect(), minimumSize); }

void LineEntity::setPoint(const wren::Point& overlayPoint, std::size_t index)
{
    if (EntityGeometry::setNormalizedPoint(points, index, overlayPoint, contentRect())) rebuildDrawRects();
}

void LineEntity::draw(EntityPainter& painter, const wren::Rect&)
{
    if (drawRects.empty()) return;
    if (drawOptions.testFlag(DrawOption::outline) && drawRects.size() >= 2)
        painter.strokePolyline({drawRects[0].center(), drawRects[1].center()}, Qt::white, 1);
    if (drawOptions.testFlag(DrawOption::anchors)) drawHandles(painter, drawRects);
}

std::optional<Anchor> LineEntity::hitTest(const wren::Point& point) const
{
    if (drawRects.empty() || !EntityGeometry::isFinite(point)) return std::nullopt;
    // Handles are tested before the body, since the segment's outline also covers their centres
    // and would otherwise turn an end drag into a move of the whole line.
    if (EntityGeometry::contains(drawRects[0], point)) return Anchor::left;
    if (drawRects.size() < 2) return std::nullopt;
    if (EntityGeometry::contains(drawRects[1], point)) return Anchor::right;
    if (segmentOutline(drawRects[0], drawRects[1]).contains(QPointF(point.x, point.y))) return Anchor::inside;
    return std::nullopt;
}

void LineEntity::beginMove(Anchor anchor, EntityHost&, const wren::Point& start)
{
    savedPoints = points;
    if (anchor == Anchor::inside) {
        savedRects = drawRects;
        return;
    }
    // The end to drag is found from the start position, not from the anchor. A start outside both
    // handles leaves no index, and move then does nothing.
    movedPointIndex = EntityGeometry::handleIndexAt(drawRects, start);
    movedRect.reset();
    if (movedPointIndex) movedRect = drawRects[*movedPointIndex];
}

void LineEntity::move(Anchor anchor, double dx, double dy)
{
    if (!EntityGeometry::canNormalize(contentRect()) || !std::isfinite(dx) || !std::isfinite(dy)) return;
    // Points added or removed during a drag no longer match the saved ones by index, so the step
    // is dropped.
    if (savedPoints.size() != points.size()) return;
    // Each step moves the points from where they were at the start, so that coming back to the
    // start gives the values back exactly.
    if (anchor == Anchor::inside) {
        // Empty when the drag began without handles, in which case the body does not move.
        if (savedRects.empty()) return;
        for (std::size_t index = 0; index < points.size(); ++index)
            points[index] = EntityGeometry::movedBy(savedPoints[index], dx, dy, contentRect());
    } else {
        if (!movedPointIndex || !movedRect || *movedPointIndex >= points.size()) return;
        points[*movedPointIndex] = EntityGeometry::movedBy(savedPoints[*movedPointIndex], dx, dy, contentRect());
    }
    rebuildDrawRects();
}

void LineEntity::endMove(Anchor, EntityHost&, const wren::Point&)
{
    savedRects.clear();
    // With no saved points, a later move on a line that has points stops at its size check until
    // beginMove runs again.
    savedPoints.clear();
}

} // namespace corvane
