/*
 * Edits one rectangle that is stored normalised and shown in overlay points. updateDrawRect()
 * derives the shown rectangle and its handles, and runs again whenever the value or the content
 * rectangle changes. A drag saves both forms in beginMove(), and each move() works out a new
 * rectangle from that start, not from the previous step. An empty handle list marks missing
 * geometry, and draw(), hitTest() and move() all test for it.
 */
#include "Corvane/annotations/RectEntity.h"

#include "Corvane/annotations/EntityPainter.h"
#include "CorvaneCore/imaging/RectangleGeometry.h"

#include <cmath>

namespace corvane {

RectEntity::RectEntity(std::int64_t entityId, const wren::Rect& initialRect, bool keepsRatio)
    : BaseEntity(entityId), normalizedRect(initialRect), keepRatio(keepsRatio)
{
}

void RectEntity::setContentRect(const wren::Rect& rect)
{
    BaseEntity::setContentRect(rect);
    updateDrawRect();
}

void RectEntity::updateDrawRect()
{
    // Cleared first, so that the early return below leaves no stale geometry behind.
    anchors.clear();
    drawRect = {};
    const wren::Rect rect = EntityGeometry::denormalized(normalizedRect, contentRect());
    // A value or content rectangle that is not finite gives no geometry: nothing drawn, nothing hit.
    if (!EntityGeometry::isFinite(contentRect()) || !EntityGeometry::isFinite(rect)) return;
    drawRect = rect;
    const auto handleAt = [this](Anchor anchor, double x, double y) {
        anchors.push_back({anchor, EntityGeometry::handle({x, y}, minimumSize)});
    };
    // Corners first, so that they win where they overlap side handles; bottom before top.
    handleAt(Anchor::bottomLeft, rect.minX(), rect.minY());
    handleAt(Anchor::bottomRight, rect.maxX(), rect.minY());
    handleAt(Anchor::topRight, rect.maxX(), rect.maxY());
    handleAt(Anchor::topLeft, rect.minX(), rect.maxY());
    handleAt(Anchor::top, rect.midX(), rect.maxY());
    handleAt(Anchor::bottom, rect.midX(), rect.minY());
    handleAt(Anchor::left, rect.minX(), rect.midY());
    handleAt(Anchor::right, rect.maxX(), rect.midY());
}

void RectEntity::setNormalizedRect(const wren::Rect& overlayRect)
{
    // On a refusal the previous value and its handles stay as they are.
    if (!EntityGeometry::canNormalize(contentRect()) || !EntityGeometry::isFinite(overlayRect)) return;
    normalizedRect = EntityGeometry::normalized(overlayRect, contentRect());
    updateDrawRect();
}

void RectEntity::draw(EntityPainter& painter, const wren::Rect& dirty)
{
    if (anchors.empty() || !EntityGeometry::intersects(dirty, drawRect)) return;
    if (drawOptions.testFlag(DrawOption::outline)) painter.strokeRect(drawRect, Qt::white, 2);
    if (drawOptions.testFlag(DrawOption::anchors)) {
        std::vector<wren::Rect> handles;
        for (const Handle& handle : anchors) handles.push_back(handle.rect);
        drawHandles(painter, handles);
    }
}

std::optional<Anchor> RectEntity::hitTest(const wren::Point& point) const
{
    // Handles are asked before the interior, because they overlap it and a resize would otherwise
    // turn into a move. The first match in list order wins.
    for (const Handle& handle : anchors)
        if (EntityGeometry::contains(handle.rect, point)) return handle.anchor;
    if (!anchors.empty() && EntityGeometry::contains(drawRect, point)) return Anchor::inside;
    return std::nullopt;
}

void RectEntity::beginMove(Anchor, EntityHost&, const wren::Point&)
{
    moveRectBase = drawRect;
    moveNormalizedBase = normalizedRect;
}

void RectEntity::move(Anchor anchor, double dx, double dy)
{
    if (anchors.empty() || !EntityGeometry::canNormalize(contentRect()) || !std::isfinite(dx) || !std::isfinite(dy))
        return;
    // A ratio of 0 means that the sides change freely. Taking it from the start rectangle keeps
    // rounding from building up over the steps of a drag.
    const double ratio = keepRatio ? aspectRatio(moveRectBase) : 0;
    wren::Rect rect = resizing(moveRectBase, anchor, {dx, dy}, ratio, minimumSize);
    // Limited to the content rectangle after resizing, since the resize knows nothing of that
    // rectangle. It gets the same anchor, and is told whether a ratio has to be kept.
    rect = constrained(rect, contentRect(), anchor, ratio > 0);
    // Back where it began: the value it had, not one that went through overlay points.
    if (rect == moveRectBase) {
        normalizedRect = moveNormalizedBase;
        updateDrawRect();
        return;
    }
    setNormalizedRect(rect);
}

} // namespace corvane
