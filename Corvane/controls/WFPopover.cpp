#include "Corvane/controls/WFPopover.h"

#include <QCloseEvent>
#include <QHideEvent>

namespace corvane {

WFPopover::WFPopover(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::StyledPanel);
}

void WFPopover::showRelativeTo(const QRect& rect, QWidget& view, Qt::Edge preferredEdge)
{
    adjustSize();
    const QRect anchor(view.mapToGlobal(rect.topLeft()), rect.size());
    QPoint topLeft;
    switch (preferredEdge) {
    case Qt::TopEdge: topLeft = {anchor.center().x() - width() / 2, anchor.top() - height()}; break;
    case Qt::LeftEdge: topLeft = {anchor.left() - width(), anchor.center().y() - height() / 2}; break;
    case Qt::RightEdge: topLeft = {anchor.right() + 1, anchor.center().y() - height() / 2}; break;
    case Qt::BottomEdge: topLeft = {anchor.center().x() - width() / 2, anchor.bottom() + 1}; break;
    }
    move(topLeft);
    show();
}

void WFPopover::closeEvent(QCloseEvent* event)
{
    if (onWillClose) onWillClose(*this);
    QFrame::closeEvent(event);
}

void WFPopover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    if (!event->spontaneous() && onDidClose) onDidClose(*this);
}

} // namespace corvane
