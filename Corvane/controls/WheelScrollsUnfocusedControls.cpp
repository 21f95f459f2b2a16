/*
 * Filters wheel events for the whole application and redirects those that would change an
 * unfocused value control of one scroll area. A native window's wheel event is matched to the
 * area's window, then to the widget under the pointer. If that lies in a value control without
 * focus, the event is consumed and a copy goes to the viewport; otherwise it passes on untouched.
 */
#include "Corvane/controls/WheelScrollsUnfocusedControls.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWindow>

namespace corvane {
namespace {

bool changesItsValueOnWheel(const QWidget& widget)
{
    // A scroll bar is a QAbstractSlider too, so it has to be ruled out first.
    if (qobject_cast<const QScrollBar*>(&widget)) return false;
    return qobject_cast<const QAbstractSlider*>(&widget) || qobject_cast<const QComboBox*>(&widget) ||
           qobject_cast<const QAbstractSpinBox*>(&widget);
}

bool holdsFocus(const QWidget& control)
{
    const QWidget* focused = QApplication::focusWidget();
    return focused && (focused == &control || control.isAncestorOf(focused));
}

} // namespace

WheelScrollsUnfocusedControls::WheelScrollsUnfocusedControls(QAbstractScrollArea& area) : QObject(&area), area_(&area)
{
    // The window's own wheel event comes before the widget's: only the application sees both.
    qApp->installEventFilter(this);
}

QWidget* WheelScrollsUnfocusedControls::valueControlAt(QWidget* target) const
{
    if (!area_) return nullptr;
    QWidget* viewport = area_->viewport();
    // The widget hit may be an inner part of a control, such as a spin box's line edit, so the
    // search climbs through the parents up to the viewport.
    for (QWidget* widget = target; widget && widget != viewport; widget = widget->parentWidget())
        if (changesItsValueOnWheel(*widget)) return viewport->isAncestorOf(widget) ? widget : nullptr;
    return nullptr;
}

bool WheelScrollsUnfocusedControls::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel || !watched->isWindowType() || !area_ || !area_->isVisible()) return false;
    // An open pop-up list takes the wheel itself.
    if (QApplication::activePopupWidget()) return false;
    QWidget* window = area_->window();
    if (window->windowHandle() != static_cast<QWindow*>(watched)) return false;
    const auto* wheel = static_cast<QWheelEvent*>(event);
    QWidget* control = valueControlAt(window->childAt(wheel->position().toPoint()));
    if (!control || holdsFocus(*control)) return false;
    scrollArea(*wheel, *window);
    return true;
}

void WheelScrollsUnfocusedControls::scrollArea(const QWheelEvent& wheel, const QWidget& window)
{
    QWidget* viewport = area_->viewport();
    // Positions are local to the receiver: with the viewport at (20, 100) in the window, (50, 130)
    // becomes (30, 30).
    QWheelEvent scroll(viewport->mapFrom(&window, wheel.position()), wheel.globalPosition(), wheel.pixelDelta(),
                       wheel.angleDelta(), wheel.buttons(), wheel.modifiers(), wheel.phase(), wheel.inverted(),
                       wheel.source(), wheel.pointingDevice());
    scroll.setTimestamp(wheel.timestamp());
    // The copy is addressed to a widget, not a window, so the filter lets it through instead of
    // catching it again.
    QCoreApplication::sendEvent(viewport, &scroll);
}

} // namespace corvane
