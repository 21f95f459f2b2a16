#pragma once

// An editable shape on the overlay over the preview: a rectangle, a line, a path or a text. The
// overlay keeps its entities by id, hands each the picture's rectangles before it draws,
// hit-tests the pointer against them and drives drags through them; after every step the
// entity's value, its geometry normalised to the content rectangle, goes to the controller.
//
// Geometry is in overlay points with y up ("top" is the larger y).

#include "Corvane/annotations/EntityGeometry.h"
#include "Corvane/annotations/EntityHost.h"
#include "CorvaneCore/model/values/Anchor.h"

#include <QFlags>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace corvane {

class EntityPainter;

// A value an entity reports: a rectangle, a list of points, a text origin, a text, or the base's 0.
using EntityValue = std::variant<double, wren::Rect, std::vector<wren::Point>, wren::Point, QString>;

// The part of a mouse event that entities read.
struct EntityMouseEvent {
    int clickCount = 1;
    Qt::KeyboardModifiers modifiers;
};

class BaseEntity {
public:
    enum class DrawOption : int {
        outline = 1,          // the shape (frame, line) in white
        anchors = 2,          // the grab handles: white squares with a 2-point black border
        onlyWhenSelected = 4, // drawn only while selected
    };
    Q_DECLARE_FLAGS(DrawOptions, DrawOption)

    explicit BaseEntity(std::int64_t entityId) : id(entityId) {}
    virtual ~BaseEntity() = default;
    BaseEntity(const BaseEntity&) = delete;
    BaseEntity& operator=(const BaseEntity&) = delete;

    std::int64_t id;
    QString type;
    bool isSelected = false;
    // Called when the entity changed its own value outside a drag (an edit ended, a point added).
    std::function<void(BaseEntity&)> onSelfupdate;
    bool useImageRect = true;
    DrawOptions drawOptions = DrawOptions(DrawOption::outline) | DrawOption::anchors;

    const EntityContentsRects& contentRects() const { return contentRects_; }
    virtual void setContentRects(const EntityContentsRects& rects) { contentRects_ = rects; }
    const wren::Rect& contentRect() const { return contentRect_; }
    virtual void setContentRect(const wren::Rect& rect) { contentRect_ = rect; }

    virtual EntityValue value() const { return 0.0; }
    // `dirty` is the part of the overlay to redraw.
    virtual void draw(EntityPainter&, const wren::Rect& /*dirty*/) {}
    // The handle or the body under the point; none when it misses.
    virtual std::optional<Anchor> hitTest(const wren::Point&) const { return std::nullopt; }
    virtual void beginMove(Anchor, EntityHost&, const wren::Point& /*start*/) {}
    // (dx, dy): the whole distance from the start of the drag.
    virtual void move(Anchor, double /*dx*/, double /*dy*/) {}
    virtual void endMove(Anchor, EntityHost&, const wren::Point& /*last*/) {}
    // Whether the value changed.
    virtual bool handleClick(const EntityMouseEvent&, EntityHost&, const wren::Point&) { return false; }
    virtual void mouseMoved(const EntityMouseEvent&, EntityHost&, const wren::Point&) {}
    virtual bool mouseUp(const EntityMouseEvent&, EntityHost&, const wren::Point&) { return false; }

private:
    EntityContentsRects contentRects_;
    wren::Rect contentRect_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(BaseEntity::DrawOptions)

} // namespace corvane
