/*
 * Edits a polyline whose normalised points are the value, while the handle rectangles are derived
 * from them. Handles and points share their indices, so the handles must be rebuilt after each
 * change to the points or the content rectangle. A drag runs through beginMove(), move() and
 * endMove(). Points are added and removed either by a double click, reported through the return
 * value of handleClick(), or by the control-point view, reported through onSelfupdate.
 */
#include "Corvane/annotations/PathEntity.h"

#include "Corvane/annotations/EntityPainter.h"

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

// A path keeps at least two points.
constexpr std::size_t pathMinimumPoints = 2;

} // namespace

PathEntity::PathEntity(std::int64_t entityId, std::vector<wren::Point> initialPoints)
    : BaseEntity(entityId), points(std::move(initialPoints))
{
}

void PathEntity::setContentRect(const wren::Rect& rect)
{
    BaseEntity::setContentRect(rect);
    rebuildDrawRects();
}

void PathEntity::rebuildDrawRects() { drawRects = EntityGeometry::pointHandles(points, contentRect(), minimumSize); }

void PathEntity::setPoint(const wren::Point& overlayPoint, std::size_t index)
{
    // The handles are rebuilt only when the helper reports true.
    if (EntityGeometry::setNormalizedPoint(points, index, overlayPoint, contentRect())) rebuildDrawRects();
}

void PathEntity::draw(EntityPainter& painter, const wren::Rect&)
{
    if (drawRects.empty()) return;
    // A single handle has no line to draw. The line is stroked before the handles so that they lie
    // on top of it.
    if (drawRects.size() >= 2) {
        std::vector<wren::Point> centres;
        for (const wren::Rect& handle : drawRects) centres.push_back(handle.center());
        painter.strokePolyline(centres, Qt::white, 2);
    }
    drawHandles(painter, drawRects);
}

std::optional<Anchor> PathEntity::hitTest(const wren::Point& point) const
{
    // Only handles are hit, not the segments between them. Each hit gives the same anchor, so
    // beginMove() has to look up for itself which point is meant.
    const bool onHandle = EntityGeometry::handleIndexAt(drawRects, point).has_value();
    return onHandle ? std::optional(Anchor::inside) : std::nullopt;
}

void PathEntity::beginMove(Anchor, EntityHost& host, const wren::Point& start)
{
    savedPoints = points;
    // A start that is on no handle leaves the index empty, and move() then does nothing.
    movedPointIndex = EntityGeometry::handleIndexAt(drawRects, start);
    movedRect.reset();
    if (movedPointIndex) movedRect = drawRects[*movedPointIndex];
    // Hidden during the drag, since it was placed for the point's old position; endMove() offers
    // it again at the new one.
    host.hideControlPoint();
}

// The distances count from the start of the drag, not from the last step: 10 followed by 20 means
// 20 in all.
void PathEntity::move(Anchor, double dx, double dy)
{
    if (!EntityGeometry::canNormalize(contentRect()) || !std::isfinite(dx) || !std::isfinite(dy)) return;
    // Differing sizes mean that the saved points no longer match the list, for instance after a
    // point was added or removed during the drag. The list that endMove() empties stops a late
    // step in the same way.
    if (!movedPointIndex || !movedRect || *movedPointIndex >= points.size() || savedPoints.size() != points.size())
        return;
    // From the point at the start of the drag, so that coming back gives it back exactly.
    points[*movedPointIndex] = EntityGeometry::movedBy(savedPoints[*movedPointIndex], dx, dy, contentRect());
    rebuildDrawRects();
}

void PathEntity::endMove(Anchor, EntityHost& host, const wren::Point& last)
{
    savedPoints.clear();
    showControlPoint(host, last);
}

void PathEntity::mouseMoved(const EntityMouseEvent&, EntityHost& host, const wren::Point& point)
{
    showControlPoint(host, point);
}

// The same rule is tested again in applyControlPointAction() and handleClick(), so a change to it
// has to be made in all three.
ControlPointActions PathEntity::allowedActions(std::size_t index) const
{
    // The first point stays; a path of two points only grows.
    if (index == 0 || points.size() <= pathMinimumPoints) return ControlPointAction::add;
    return ControlPointAction::add | ControlPointAction::remove;
}

void PathEntity::showControlPoint(EntityHost& host, const wren::Point& point)
{
    const std::optional<std::size_t> found = EntityGeometry::handleIndexAt(drawRects, point);
    if (!found) return;
    const std::size_t index = *found;
    const wren::Point at = EntityGeometry::denormalized(points[index], contentRect());
    // The handler is kept by the overlay's control-point view; it does nothing once the entity
    // is gone, and the view goes with the overlay that calls it.
    std::weak_ptr<PathEntity*> entity = self_;
    EntityHost* overlay = &host;
    // The index is the one at the time of the offer. The list may be shorter when the action
    // arrives, so applyControlPointAction() checks it against the current size.
    host.showControlPoint(at, allowedActions(index), [entity, index, overlay](ControlPointAction action) {
        if (const auto alive = entity.lock()) (*alive)->applyControlPointAction(action, index, *overlay);
    });
}

void PathEntity::applyControlPointAction(ControlPointAction action, std::size_t index, EntityHost& host)
{
    bool changed = false;
    if (index < points.size() && action == ControlPointAction::remove) {
        // Refused on the first point and on a path of two points, whatever the view offered.
        if (index > 0 && points.size() > pathMinimumPoints) {
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(index));
            changed = true;
        }
    } else if (index < points.size() && action == ControlPointAction::add) {
        // After the last point there is no segment to split, so the new point goes a tenth further
        // on each axis and stays within 0 to 1: (0.5, 0.95) gives (0.6, 1).
        if (index + 1 == points.size()) {
            const wren::Point& last = points.back();
            points.push_back({std::clamp(last.x + 0.1, 0.0, 1.0), std::clamp(last.y + 0.1, 0.0, 1.0)});
        } else {
            const wren::Point& from = points[index];
            const wren::Point& to = points[index + 1];
            // The new point halves the segment to the next one: between (0.2, 0.4) and (0.6, 0.8)
            // it is (0.4, 0.6).
            points.insert(points.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                          wren::Point{(from.x + to.x) / 2, (from.y + to.y) / 2});
        }
        changed = true;
    }
    // Runs even when nothing changed, so that the control-point view closes after a refused action
    // too.
    rebuildDrawRects();
    host.hideControlPoint();
    host.redisplay();
    if (changed && onSelfupdate) onSelfupdate(*this);
}

bool PathEntity::handleClick(const EntityMouseEvent& event, EntityHost&, const wren::Point& point)
{
    if (event.clickCount != 2 || drawRects.empty()) return false;
    if (const std::optional<std::size_t> found = EntityGeometry::handleIndexAt(drawRects, point)) {
        const std::size_t index = *found;
        // Returning false tells the caller that the value is unchanged.
        if (index == 0 || points.size() <= pathMinimumPoints) return false;
        points.erase(points.begin() + static_cast<std::ptrdiff_t>(index));
        rebuildDrawRects();
        return true;
    }
    // Away from the handles, a double click adds a point only inside the content rectangle. It
    // goes to the end of the path, even when the click was near an earlier segment.
    if (!EntityGeometry::canNormalize(contentRect()) || !EntityGeometry::contains(contentRect(), point)) return false;
    points.push_back(EntityGeometry::normalized(point, contentRect()));
    rebuildDrawRects();
    return true;
}

} // namespace corvane
