/*
 * Turns Qt's drag events into calls on two weakly held delegates, looked up when needed. An
 * incoming drag is put to the drop delegate on entry and again at the drop. A left press followed
 * by enough movement asks the drag delegate for an item and runs a drag that holds up
 * mouseMoveEvent until it ends. Meanwhile a timer feeds the pointer's position to draggingMoved,
 * which measures it from the drag's start; afterwards the delegate may show the window again.
 */
#include "Corvane/main-view/DragDropView.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

// How often the pointer is looked at while a drag runs: the platform's drag loop reports no moves.
constexpr std::chrono::milliseconds pointerPollInterval{15};

} // namespace

DragDropView::DragDropView(QWidget* parent) : QWidget(parent) { setAcceptDrops(true); }

bool DragDropView::isBeyondHideDistance(const QPointF& start, const QPointF& point)
{
    return std::hypot(point.x() - start.x(), point.y() - start.y()) > hideDistance;
}

QSizeF DragDropView::dragImageSize(const QSizeF& imageSize)
{
    if (imageSize.width() <= 0 || imageSize.height() <= 0) return {};
    // The smaller ratio decides, so the longer side becomes 200: for 400 x 100 the ratios are 0.5
    // and 2, giving 200 x 50.
    const double factor = std::min(dragImageSide / imageSize.width(), dragImageSide / imageSize.height());
    return imageSize * factor;
}

void DragDropView::draggingMoved(const QPointF& screenPoint)
{
    if (!draggingStartPoint_ || !isBeyondHideDistance(*draggingStartPoint_, screenPoint)) return;
    if (auto* delegate = dragDelegate()) delegate->hideWindowIfNeeded();
}

void DragDropView::dragEnterEvent(QDragEnterEvent* event)
{
    auto* delegate = dropDelegate();
    const QMimeData* mime = event->mimeData();
    if (!delegate || !mime) return event->ignore();
    const bool fromThisApplication = event->source() != nullptr || mime->hasFormat(ownDragFormat);
    if (!delegate->draggingEntered(*mime, fromThisApplication)) return event->ignore();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DragDropView::dropEvent(QDropEvent* event)
{
    auto* delegate = dropDelegate();
    const QMimeData* mime = event->mimeData();
    // Own drags are refused here whatever the delegate answered on entry, where it is merely told
    // of their origin.
    if (!delegate || !mime || event->source() != nullptr || mime->hasFormat(ownDragFormat)) return event->ignore();
    if (!delegate->performDragOperation(*mime)) return event->ignore();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DragDropView::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    if (pressed_) pressPosition_ = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void DragDropView::mouseMoveEvent(QMouseEvent* event)
{
    // A release does not clear pressed_, so the button's state is checked too.
    if (!pressed_ || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - pressPosition_).manhattanLength() < QApplication::startDragDistance())
        return QWidget::mouseMoveEvent(event);
    auto* delegate = dragDelegate();
    std::optional<DraggingItem> item = delegate ? delegate->draggingItem(*this, pressPosition_) : std::nullopt;
    if (!item || !item->data) return QWidget::mouseMoveEvent(event);
    // Cleared before the drag runs, so that another one needs a new press.
    pressed_ = false;

    draggingStartPoint_ = QPointF(QCursor::pos());
    item->data->setData(ownDragFormat, QByteArray());
    auto* drag = new QDrag(this);
    drag->setMimeData(item->data.release());
    drag->setPixmap(item->pixmap);
    drag->setHotSpot(item->hotSpot);

    // Events are handled while exec runs, and one may delete this view; the guarded pointer is
    // therefore tested before the delegate is looked up again.
    QPointer<DragDropView> self(this);
    QTimer poll;
    poll.setInterval(pointerPollInterval);
    connect(&poll, &QTimer::timeout, this, [self] {
        if (self) self->draggingMoved(QPointF(QCursor::pos()));
    });
    poll.start();
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    poll.stop();
    if (!self) return;
    if (auto* source = self->dragDelegate()) source->showWindowIfNeeded();
}

DropDelegate* DragDropView::dropDelegate() const { return dynamic_cast<DropDelegate*>(dropDelegate_.data()); }

// Null when the object is gone or does not implement the interface; callers must check.
DragItemSourceDelegate* DragDropView::dragDelegate() const
{
    return dynamic_cast<DragItemSourceDelegate*>(dragDelegate_.data());
}

} // namespace corvane
