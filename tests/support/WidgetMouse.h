#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace corvane::testing {

// A left-button press or release at the middle of the widget, sent straight to it.
inline void sendMouse(QWidget* widget, QEvent::Type type)
{
    const QPointF middle = QRectF(widget->rect()).center();
    QMouseEvent event(type, middle, widget->mapToGlobal(middle), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void pressMouse(QWidget* widget) { sendMouse(widget, QEvent::MouseButtonPress); }

inline void clickMouse(QWidget* widget)
{
    sendMouse(widget, QEvent::MouseButtonPress);
    sendMouse(widget, QEvent::MouseButtonRelease);
}

} // namespace corvane::testing
