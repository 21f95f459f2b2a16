#pragma once

#include "Corvane/annotations/BaseEntity.h"

#include <memory>
#include <vector>

namespace corvane {

// Edits the point list of an effect: a polyline with a handle per point. Points are dragged one
// by one, added by a double click on free space or through the control-point view, and removed
// by a double click or the control-point view; a path keeps at least two points.
class PathEntity : public BaseEntity {
public:
    PathEntity(std::int64_t id, std::vector<wren::Point> points);

    std::vector<wren::Rect> drawRects;
    wren::Size minimumSize = EntityGeometry::minimumSize;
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
    bool handleClick(const EntityMouseEvent& event, EntityHost& host, const wren::Point& point) override;
    void mouseMoved(const EntityMouseEvent& event, EntityHost& host, const wren::Point& point) override;

    virtual void setPoint(const wren::Point& overlayPoint, std::size_t index);
    // Offers the control-point view over the point whose handle holds `point`.
    virtual void showControlPoint(EntityHost& host, const wren::Point& point);
    // What the control-point view's action does to point `index`.
    void applyControlPointAction(ControlPointAction action, std::size_t index, EntityHost& host);
    // The actions offered on point `index`.
    ControlPointActions allowedActions(std::size_t index) const;
    void rebuildDrawRects();

private:
    // Held weakly by the control-point view's handler, which may outlive the entity.
    std::shared_ptr<PathEntity*> self_ = std::make_shared<PathEntity*>(this);
};

} // namespace corvane
