#pragma once

#include "Corvane/annotations/BaseEntity.h"

#include <vector>

namespace corvane {

// Edits a line annotation: two end points, each with a handle, and the segment between them,
// which moves the whole line.
class LineEntity : public BaseEntity {
public:
    LineEntity(std::int64_t id, std::vector<wren::Point> points);

    // One handle per point, in overlay points.
    std::vector<wren::Rect> drawRects;
    std::vector<wren::Rect> savedRects;
    wren::Size minimumSize = EntityGeometry::minimumSize;
    // The value: normalised against the content rectangle.
    std::vector<wren::Point> points;
    // The points at the start of a drag, which its steps move from.
    std::vector<wren::Point> savedPoints;
    std::optional<std::size_t> movedPointIndex;
    std::optional<wren::Rect> movedRect;

    void setContentRect(const wren::Rect& rect) override;
    EntityValue value() const override { return points; }
    void draw(EntityPainter& painter, const wren::Rect& dirty) override;
    std::optional<Anchor> hitTest(const wren::Point& point) const override;
    void beginMove(Anchor anchor, EntityHost& host, const wren::Point& start) override;
    void move(Anchor anchor, double dx, double dy) override;
    void endMove(Anchor anchor, EntityHost& host, const wren::Point& last) override;

    // A point in overlay points becomes point `index`, normalised.
    virtual void setPoint(const wren::Point& overlayPoint, std::size_t index);
    // The handles from the points and the content rectangle.
    void rebuildDrawRects();
};

} // namespace corvane
