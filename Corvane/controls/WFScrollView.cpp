#include "Corvane/controls/WFScrollView.h"

#include <QWheelEvent>

namespace corvane {
namespace {

QPoint exchanged(QPoint delta)
{
    return {delta.y(), delta.x()};
}

} // namespace

void WFScrollView::wheelEvent(QWheelEvent* event)
{
    const QPoint angle = event->angleDelta();
    if (!exchangeScrollWheel || angle.y() == 0 || angle.x() != 0) {
        QScrollArea::wheelEvent(event);
        return;
    }
    // The pixel deltas of a touchpad go too: the scroll bars read them before the angle.
    QWheelEvent horizontal(event->position(), event->globalPosition(), exchanged(event->pixelDelta()), exchanged(angle),
                           event->buttons(), event->modifiers(), event->phase(), event->inverted(), event->source(),
                           event->pointingDevice());
    QScrollArea::wheelEvent(&horizontal);
    event->setAccepted(horizontal.isAccepted());
}

} // namespace corvane
