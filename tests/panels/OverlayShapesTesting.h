#pragma once

#include "Corvane/annotations/OverlayInteractiveView.h"
#include "Corvane/settings/OverlayShapesObject.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <ostream>

namespace wren {

inline void PrintTo(const Point& point, std::ostream* os) { *os << "(" << point.x << ", " << point.y << ")"; }

inline void PrintTo(const Rect& rect, std::ostream* os)
{
    *os << "(" << rect.origin.x << ", " << rect.origin.y << ", " << rect.size.width << ", " << rect.size.height << ")";
}

} // namespace wren

namespace corvane::testing {

// A left-button event at a point of the view's surface, given with y growing upward from its
// bottom edge as the overlay shapes are kept; a move carries the pressed button.
inline void sendViewMouse(OverlayInteractiveView& view, QEvent::Type type, wren::Point at,
                          Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QMargins margins = view.handleMargins();
    const QPointF position(margins.left() + at.x, view.height() - margins.bottom() - at.y);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, position, view.mapToGlobal(position), button, buttons, modifiers);
    QApplication::sendEvent(&view, &event);
}

// Press at one point, move to the other, release there.
inline void dragInView(OverlayInteractiveView& view, wren::Point from, wren::Point to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendViewMouse(view, QEvent::MouseButtonPress, from, modifiers);
    sendViewMouse(view, QEvent::MouseMove, to, modifiers);
    sendViewMouse(view, QEvent::MouseButtonRelease, to, modifiers);
}

inline std::shared_ptr<OverlayShapesObject> overlayShapes(const wren::Rect& outer, std::vector<wren::Rect> inner)
{
    auto shapes = std::make_shared<OverlayShapesObject>();
    shapes->outerShape = OverlayShape(outer);
    for (const auto& rect : inner) shapes->innerShapes.emplace_back(rect);
    return shapes;
}

} // namespace corvane::testing
