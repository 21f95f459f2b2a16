#include "Corvane/main-view/PreviewContainerView.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace corvane {

PreviewContainerView::PreviewContainerView(QWidget* parent) : QWidget(parent) {}

QWidget* PreviewContainerView::hitTest(const QPoint& point) const
{
    if (!rect().contains(point)) return nullptr;
    QWidget* hit = childAt(point);
    if (!hit) hit = const_cast<PreviewContainerView*>(this);
    if (infosStackView && hit == infosStackView.data()) return parametizableView.data();
    return hit;
}

bool PreviewContainerView::isOnInfosArea(const QPoint& point) const
{
    return infosStackView && parametizableView && childAt(point) == infosStackView.data();
}

bool PreviewContainerView::forward(QMouseEvent* event)
{
    QWidget* target = parametizableView.data();
    if (!target) return false;
    QMouseEvent forwarded(event->type(), target->mapFrom(this, event->position()), event->scenePosition(),
                          event->globalPosition(), event->button(), event->buttons(), event->modifiers());
    QCoreApplication::sendEvent(target, &forwarded);
    event->setAccepted(forwarded.isAccepted());
    return forwarded.isAccepted();
}

// The overlay lets its own presses through: they come up here and go on to the parameter view.
void PreviewContainerView::mousePressEvent(QMouseEvent* event)
{
    // Presses that come up from the parameter view itself went there already.
    if (!isOnInfosArea(event->position().toPoint())) return QWidget::mousePressEvent(event);
    forwarding_ = true;
    forward(event);
}

// The second press of a double click.
void PreviewContainerView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Presses that come up from the parameter view itself went there already.
    if (!isOnInfosArea(event->position().toPoint())) return QWidget::mouseDoubleClickEvent(event);
    forwarding_ = true;
    forward(event);
}

void PreviewContainerView::mouseMoveEvent(QMouseEvent* event)
{
    if (!forwarding_) return QWidget::mouseMoveEvent(event);
    forward(event);
}

void PreviewContainerView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!forwarding_) return QWidget::mouseReleaseEvent(event);
    forwarding_ = false;
    forward(event);
}

} // namespace corvane
