#pragma once

// What an entity may ask of the overlay that holds it.

#include "commons/geometry/Point.h"
#include "commons/geometry/Rect.h"

#include <QFlags>
#include <QPointF>
#include <QRectF>

#include <functional>

class QWidget;

namespace corvane {

// The actions the control-point view offers on a point of a path.
enum class ControlPointAction { add = 1, remove = 2 };
Q_DECLARE_FLAGS(ControlPointActions, ControlPointAction)
Q_DECLARE_OPERATORS_FOR_FLAGS(ControlPointActions)

class EntityHost {
public:
    virtual ~EntityHost() = default;

    // Centres the control-point view on the point (overlay points, y up), offering the actions;
    // the handler gets the one chosen.
    virtual void showControlPoint(const wren::Point& at, ControlPointActions actions,
                                  std::function<void(ControlPointAction)> handler) = 0;
    virtual void hideControlPoint() = 0;
    // Asks for a redraw of the whole overlay.
    virtual void redisplay() = 0;

    // The overlay widget, parent of in-place editors.
    virtual QWidget* widget() = 0;
    // Between overlay points (y up) and the widget's coordinates (y down).
    virtual QRectF toWidget(const wren::Rect& rect) const = 0;
    virtual wren::Point fromWidget(const QPointF& point) const = 0;
    // Ends any in-place editing, storing what was typed.
    virtual void endEditing() = 0;
};

} // namespace corvane
