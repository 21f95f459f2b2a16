#pragma once

#include "Corvane/controls/WFCollectionView.h"

#include <QPersistentModelIndex>

namespace corvane {

// The list of the documents browser. Only a left click on an item changes the selection, and it
// never empties it: a click on the empty area, a drag or a modifier keeps it. A click on the
// hovered item's close button selects nothing and reports the item instead.
class DocumentsCollectionView : public WFCollectionView {
    Q_OBJECT

public:
    explicit DocumentsCollectionView(QWidget* parent = nullptr);

    // The first and last rows that lie in the viewport; first > last when none does.
    std::pair<int, int> visibleRows();
    // The item under the pointer shows its close button, until the pointer leaves it or the
    // view scrolls or changes size; none when no item does.
    QModelIndex closeButtonIndex() const { return closeButtonIndex_; }

signals:
    // The user made this item the selection.
    void userDidSelect(const QModelIndex& index);
    void closeButtonClicked(const QModelIndex& index);
    // Scrolled, resized or relaid: which rows are in view may have changed.
    void viewportDidChange();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    bool viewportEvent(QEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

private:
    QPersistentModelIndex pressedCloseButton_;
    QPersistentModelIndex closeButtonIndex_;

    void setCloseButtonIndex(const QModelIndex& index);
    bool isOnCloseButton(const QModelIndex& index, const QPoint& position) const;
};

} // namespace corvane
