#include "Corvane/main-view/PreviewContainerView.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace corvane {

PreviewContainerView::PreviewContainerView(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

QWidget* PreviewContainerView::hitTest(const QPoint& point) const
{
    if (!rect().contains(point)) return nullptr;
    QWidget* hit = childAt(point);
    if (!hit) hit = const_cast<PreviewContainerView*>(this);
    if (infosStackView && hit == infosStackView.data()) return parametizableView.data();
    return hit;
}

// The overlay lets its own presses through: they come up here and go on to the parameter view.
void PreviewContainerView::mousePressEvent(QMouseEvent* event)
{
    QWidget* target = hitTest(event->position().toPoint());
    if (!target || target == this || target != parametizableView.data()) return QWidget::mousePressEvent(event);
    QMouseEvent forwarded(event->type(), target->mapFrom(this, event->position()), event->scenePosition(),
                          event->globalPosition(), event->button(), event->buttons(), event->modifiers());
    QCoreApplication::sendEvent(target, &forwarded);
}

} // namespace corvane
