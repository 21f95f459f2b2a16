#pragma once

#include "Corvane/annotations/BaseEntity.h"

#include <utility>
#include <vector>

namespace corvane {

// Edits one rectangle: a rectangle's or ellipse's frame, or an effect's rectangle. Eight resize
// handles; a drag keeps the minimum size, the start's aspect ratio when asked, and the rectangle
// inside the content rectangle.
class RectEntity : public BaseEntity {
public:
    RectEntity(std::int64_t id, const wren::Rect& normalizedRect, bool keepRatio);

    // The value: normalised against the content rectangle.
    wren::Rect normalizedRect;
    // In overlay points.
    wren::Rect drawRect;
    struct Handle {
        Anchor anchor;
        wren::Rect rect;
    };
    // bottomLeft, bottomRight, topRight, topLeft, top, bottom, left, right.
    std::vector<Handle> anchors;
    bool keepRatio;
    wren::Size minimumSize = EntityGeometry::minimumSize;
    // drawRect and normalizedRect at the start of a drag.
    wren::Rect moveRectBase;
    wren::Rect moveNormalizedBase;

    void setContentRect(const wren::Rect& rect) override;
    EntityValue value() const override { return normalizedRect; }
    void draw(EntityPainter& painter, const wren::Rect& dirty) override;
    std::optional<Anchor> hitTest(const wren::Point& point) const override;
    void beginMove(Anchor anchor, EntityHost& host, const wren::Point& start) override;
    void move(Anchor anchor, double dx, double dy) override;

    // drawRect and the handles from normalizedRect and the content rectangle.
    virtual void updateDrawRect();
    // A rectangle in overlay points becomes the normalised one.
    virtual void setNormalizedRect(const wren::Rect& overlayRect);
};

} // namespace corvane
