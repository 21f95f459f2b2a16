/*
 * Turns a stock wrapping dial by 180 degrees: painting rotates the painter about the widget's
 * centre, and mouse events are mirrored through the same centre before QDial handles them. The two
 * must stay in step, or the handle would no longer follow the pointer.
 */
#include "Corvane/controls/AngleDial.h"

#include <QMouseEvent>
#include <QStyleOptionSlider>
#include <QStylePainter>

namespace corvane {

AngleDial::AngleDial(QWidget* parent) : QDial(parent)
{
    setWrapping(true);
    setRange(0, 360);
}

void AngleDial::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(180);
    painter.translate(-width() / 2.0, -height() / 2.0);
    QStyleOptionSlider option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_Dial, option);
}

template <typename Handler>
void AngleDial::handleTurned(QMouseEvent* event, Handler handler)
{
    // Only the local position is mirrored: in a 32 by 32 dial, a press at (16, 2) reaches QDial as
    // (16, 30), near its bottom, where its 0 lies.
    QMouseEvent turnedEvent(event->type(), turned(event->position()), event->scenePosition(), event->globalPosition(),
                            event->button(), event->buttons(), event->modifiers());
    handler(&turnedEvent);
    // QDial accepts or ignores the copy, so the outcome is carried back to the event Qt delivered.
    event->setAccepted(turnedEvent.isAccepted());
}

void AngleDial::mousePressEvent(QMouseEvent* event)
{
    handleTurned(event, [this](QMouseEvent* turnedEvent) { QDial::mousePressEvent(turnedEvent); });
}

void AngleDial::mouseMoveEvent(QMouseEvent* event)
{
    handleTurned(event, [this](QMouseEvent* turnedEvent) { QDial::mouseMoveEvent(turnedEvent); });
}

void AngleDial::mouseReleaseEvent(QMouseEvent* event)
{
    handleTurned(event, [this](QMouseEvent* turnedEvent) { QDial::mouseReleaseEvent(turnedEvent); });
}

} // namespace corvane
