/*
 * Shows the documents as a list and turns pointer and layout events into three signals: an item
 * newly selected, a close button clicked, and a viewport whose visible rows may differ. Hover
 * events keep track of the one item that shows its close button, which the delegate reads back
 * while painting. A left press on an item either arms that button, with the signal left to the
 * release, or goes to the base class, where selectionCommand decides what is selected. The two
 * remembered items are persistent indexes, so they follow their rows through insertions and
 * removals.
 */
#include "Corvane/documents/DocumentsCollectionView.h"

#include "Corvane/documents/DocumentItemDelegate.h"

#include <QHoverEvent>
#include <QMouseEvent>

namespace corvane {

DocumentsCollectionView::DocumentsCollectionView(QWidget* parent) : WFCollectionView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    // Holds because the delegate derives the size from the viewport's width alone; Qt may then
    // measure one item for the whole list.
    setUniformItemSizes(true);
    setResizeMode(QListView::Adjust);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // 5 above the first item, 10 between two.
    setSpacing(5);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
}

std::pair<int, int> DocumentsCollectionView::visibleRows()
{
    // Qt puts off the layout after a change; without this the rectangles below could be those of
    // the old one.
    executeDelayedItemsLayout();
    int first = 0;
    int last = -1;
    if (!model()) return {first, last};
    const QRect shown = viewport()->rect();
    bool found = false;
    for (int row = 0; row < model()->rowCount(); ++row) {
        if (!visualRect(model()->index(row, 0)).intersects(shown)) {
            // The rows in view are neighbours, so the first one outside after a hit ends the scan.
            if (found) break;
            continue;
        }
        if (!found) first = row;
        found = true;
        last = row;
    }
    return {first, last};
}

bool DocumentsCollectionView::isOnCloseButton(const QModelIndex& index, const QPoint& position) const
{
    return index.isValid() && index == closeButtonIndex_
        && DocumentItemDelegate::closeButtonRect(visualRect(index)).contains(position);
}

void DocumentsCollectionView::setCloseButtonIndex(const QModelIndex& index)
{
    // Hover moves within one item end here and cause no repaint.
    if (index == closeButtonIndex_) return;
    if (closeButtonIndex_.isValid()) viewport()->update(visualRect(closeButtonIndex_));
    closeButtonIndex_ = index;
    if (index.isValid()) viewport()->update(visualRect(index));
}

bool DocumentsCollectionView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        setCloseButtonIndex(indexAt(static_cast<QHoverEvent*>(event)->position().toPoint()));
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave: setCloseButtonIndex({}); break;
    default: break;
    }
    return WFCollectionView::viewportEvent(event);
}

void DocumentsCollectionView::mousePressEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    const QModelIndex index = indexAt(position);
    event->accept();
    if (event->button() != Qt::LeftButton || !index.isValid()) return;
    if (isOnCloseButton(index, position)) {
        pressedCloseButton_ = index;
        return;
    }
    // Taken before the base class selects, so a press on the item already selected emits nothing.
    const bool wasSelected = selectionModel() && selectionModel()->isSelected(index);
    WFCollectionView::mousePressEvent(event);
    if (!wasSelected && selectionModel() && selectionModel()->isSelected(index)) emit userDidSelect(index);
}

void DocumentsCollectionView::mouseMoveEvent(QMouseEvent* event)
{
    // A drag with the button down would move the selection along.
    if (event->buttons() != Qt::NoButton) {
        event->accept();
        return;
    }
    WFCollectionView::mouseMoveEvent(event);
}

void DocumentsCollectionView::mouseReleaseEvent(QMouseEvent* event)
{
    if (pressedCloseButton_.isValid() && event->button() == Qt::LeftButton) {
        const QModelIndex pressed = pressedCloseButton_;
        // Disarmed before the signal and wherever the release falls, so letting go outside the
        // button cancels the click.
        pressedCloseButton_ = QPersistentModelIndex();
        const QPoint position = event->position().toPoint();
        if (indexAt(position) == pressed && isOnCloseButton(pressed, position)) emit closeButtonClicked(pressed);
        event->accept();
        return;
    }
    WFCollectionView::mouseReleaseEvent(event);
}

void DocumentsCollectionView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is one more press.
    mousePressEvent(event);
}

void DocumentsCollectionView::resizeEvent(QResizeEvent* event)
{
    // Items can move under a resting pointer; the next hover event finds the right one again.
    setCloseButtonIndex({});
    WFCollectionView::resizeEvent(event);
    emit viewportDidChange();
}

void DocumentsCollectionView::scrollContentsBy(int dx, int dy)
{
    setCloseButtonIndex({});
    WFCollectionView::scrollContentsBy(dx, dy);
    emit viewportDidChange();
}

void DocumentsCollectionView::updateGeometries()
{
    // The signal comes after the base class has the new geometry, so a slot calling visibleRows
    // sees it.
    WFCollectionView::updateGeometries();
    emit viewportDidChange();
}

QItemSelectionModel::SelectionFlags DocumentsCollectionView::selectionCommand(const QModelIndex& index,
                                                                              const QEvent* event) const
{
    // Only a press on an item selects; nothing the view does on its own (such as picking a
    // neighbour of a removed row) touches the selection.
    if (index.isValid() && event
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return QItemSelectionModel::NoUpdate;
}

} // namespace corvane
