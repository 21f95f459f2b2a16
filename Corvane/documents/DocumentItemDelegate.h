#pragma once

#include <QImage>
#include <QStyledItemDelegate>

namespace corvane {

// Draws one document of the browser: the selection patch in the accent colour, the thumbnail
// fitted into the item, the play marker of a recording and, on the item under the pointer, the
// close button. Items are as wide as the view less 10 and 0.8 times as high as wide.
class DocumentItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr double cornerRadius = 10;
    static constexpr int markerSide = 24;

    explicit DocumentItemDelegate(QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The item size for a view of that width.
    static QSize itemSize(int viewWidth);
    // Where a thumbnail of that size is drawn in an item: fitted and centred.
    static QRect pictureRect(const QRect& item, const QSize& thumbnail);
    // The marker, in the lower right corner of the picture.
    static QRect markerRect(const QRect& picture);
    static QRect closeButtonRect(const QRect& item);

private:
    QImage marker_;

    void paintCloseButton(QPainter* painter, const QRect& item) const;
};

} // namespace corvane
