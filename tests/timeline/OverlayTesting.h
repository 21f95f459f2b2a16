#pragma once

// An overlay laid out without a window, mouse input sent straight to it, and recorders of what it
// tells its delegate and its entities.

#include "Corvane/annotations/BaseEntity.h"
#include "Corvane/timeline/ParameterizableView.h"

#include <QApplication>
#include <QMouseEvent>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvane::testing {

// The overlay, counting its redraws.
class CountingOverlay : public ParameterizableView {
public:
    using ParameterizableView::ParameterizableView;
    void setNeedsDisplay() override
    {
        ++displays;
        ParameterizableView::setNeedsDisplay();
    }
    int displays = 0;
};

// The view under the overlay: it takes what the overlay lets through.
class ViewUnderOverlay : public QWidget {
public:
    int presses = 0;
    int moves = 0;
    int releases = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void mouseMoveEvent(QMouseEvent*) override { ++moves; }
    void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
};

struct RecordingDelegate : ParameterizableViewDelegate {
    std::vector<std::pair<EntityValue, std::int64_t>> values;
    std::vector<std::optional<std::int64_t>> selections;

    void parameterizableValueDidChange(const EntityValue& value, std::int64_t id) override
    {
        values.emplace_back(value, id);
    }
    void parameterizableEntityDidSelect(std::optional<std::int64_t> id) override { selections.push_back(id); }
};

// An entity whose body is a rectangle (overlay points) and that logs what the overlay asks of it.
class RecordingEntity : public BaseEntity {
public:
    RecordingEntity(std::int64_t entityId, const wren::Rect& bodyRect) : BaseEntity(entityId), body(bodyRect) {}

    wren::Rect body;
    // A handle answering `left`, when given.
    std::optional<wren::Rect> handle;
    std::vector<std::string> calls;
    std::vector<wren::Point> offsets; // (dx, dy) of each move
    std::optional<wren::Point> began;
    std::optional<wren::Point> ended;
    int draws = 0;
    wren::Point current;

    EntityValue value() const override { return current; }
    void draw(EntityPainter&, const wren::Rect&) override { ++draws; }
    std::optional<Anchor> hitTest(const wren::Point& point) const override
    {
        if (handle && EntityGeometry::contains(*handle, point)) return Anchor::left;
        if (EntityGeometry::contains(body, point)) return Anchor::inside;
        return std::nullopt;
    }
    void beginMove(Anchor, EntityHost&, const wren::Point& start) override { began = start; }
    void move(Anchor, double dx, double dy) override
    {
        offsets.push_back({dx, dy});
        current = {dx, dy};
    }
    void endMove(Anchor, EntityHost&, const wren::Point& last) override { ended = last; }
    bool handleClick(const EntityMouseEvent& event, EntityHost&, const wren::Point&) override
    {
        calls.push_back("handleClick:" + std::to_string(event.clickCount));
        return true;
    }
    bool mouseUp(const EntityMouseEvent& event, EntityHost&, const wren::Point&) override
    {
        calls.push_back("mouseUp:" + std::to_string(event.clickCount));
        return true;
    }
};

// Mouse input at widget coordinates (y down), sent straight to the widget; whether it was taken.
inline bool sendMouse(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton,
                      Qt::MouseButtons buttons = Qt::LeftButton)
{
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
    return event.isAccepted();
}

inline bool press(QWidget& widget, QPointF at) { return sendMouse(widget, QEvent::MouseButtonPress, at); }
inline bool release(QWidget& widget, QPointF at)
{
    return sendMouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}
inline bool drag(QWidget& widget, QPointF to) { return sendMouse(widget, QEvent::MouseMove, to, Qt::NoButton); }
inline bool hover(QWidget& widget, QPointF to)
{
    return sendMouse(widget, QEvent::MouseMove, to, Qt::NoButton, Qt::NoButton);
}
inline void click(QWidget& widget, QPointF at)
{
    press(widget, at);
    release(widget, at);
}
// Qt's order: press, release, double-click (the second press), release.
inline void doubleClick(QWidget& widget, QPointF at)
{
    click(widget, at);
    sendMouse(widget, QEvent::MouseButtonDblClick, at);
    release(widget, at);
}

} // namespace corvane::testing
