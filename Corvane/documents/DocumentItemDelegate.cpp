/*
 * Lays out and paints one item of the documents list. The static functions compute the geometry
 * from rectangles and sizes alone, so painting and the view's hit test work from the same numbers.
 * Painting reads the picture and the marker through the model's roles, fits the picture into the
 * item, places the marker against the fitted picture and asks the view which item shows its close
 * button.
 */
#include "Corvane/documents/DocumentItemDelegate.h"

#include "Corvane/controls/ImageLookup.h"
#include "Corvane/documents/DocumentMarker.h"
#include "Corvane/documents/DocumentsCollectionView.h"
#include "Corvane/documents/DocumentsListModel.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

constexpr int thumbnailInset = 8;
constexpr int markerInset = 6;
constexpr int closeButtonSide = 20;
constexpr int closeButtonInset = 4;

} // namespace

DocumentItemDelegate::DocumentItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent),
      marker_(image(QStringLiteral("play.rectangle.fill"), QSizeF(markerSide, markerSide), true))
{
}

QSize DocumentItemDelegate::itemSize(int viewWidth)
{
    // The 10 matches the view's spacing of 5 on either side; a view narrower than that gives an
    // empty item, not a negative size. A width of 210 gives 200 x 160.
    const int width = std::max(0, viewWidth - 10);
    return {width, static_cast<int>(std::lround(0.8 * width))};
}

QSize DocumentItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The viewport, not the frame: a scroll bar here takes room, and an item must not pass under it.
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    return itemSize(view ? view->viewport()->width() : option.rect.width());
}

QRect DocumentItemDelegate::pictureRect(const QRect& item, const QSize& thumbnail)
{
    const QRect room = item.adjusted(thumbnailInset, thumbnailInset, -thumbnailInset, -thumbnailInset);
    // An item of 200 x 160 leaves a room of 184 x 144, in which a square thumbnail becomes 144 x
    // 144. Small thumbnails grow to the room as well.
    QRect picture(QPoint(), thumbnail.scaled(room.size(), Qt::KeepAspectRatio));
    picture.moveCenter(room.center());
    return picture;
}

QRect DocumentItemDelegate::markerRect(const QRect& picture)
{
    // QRect::right() is the last pixel inside, hence the + 1: a picture covering 0 to 199 puts the
    // marker on 170 to 193 and leaves 6 pixels free.
    return {picture.right() - markerSide - markerInset + 1, picture.bottom() - markerSide - markerInset + 1, markerSide,
            markerSide};
}

QRect DocumentItemDelegate::closeButtonRect(const QRect& item)
{
    return {item.left() + closeButtonInset, item.top() + closeButtonInset, closeButtonSide, closeButtonSide};
}

void DocumentItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect item = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (option.state & QStyle::State_Selected) {
        QPainterPath patch;
        patch.addRoundedRect(QRectF(item), cornerRadius, cornerRadius);
        // The active group keeps the accent colour when the window loses focus.
        painter->fillPath(patch, option.palette.color(QPalette::Active, QPalette::Highlight));
    }
    // Until its thumbnail is decoded, a recording's marker sits where a 200 x 200 picture would.
    const QImage thumbnail = index.data(Qt::DecorationRole).value<QImage>();
    const QRect picture = pictureRect(item, thumbnail.isNull() ? QSize(200, 200) : thumbnail.size());
    if (!thumbnail.isNull()) painter->drawImage(picture, thumbnail);
    if (index.data(DocumentsListModel::MarkerRole).toInt() == static_cast<int>(DocumentMarker::video))
        painter->drawImage(markerRect(picture), marker_);
    const auto* view = qobject_cast<const DocumentsCollectionView*>(option.widget);
    // Painted last, as the button may overlap the picture.
    if (view && view->closeButtonIndex() == index) paintCloseButton(painter, item);
    painter->restore();
}

void DocumentItemDelegate::paintCloseButton(QPainter* painter, const QRect& item) const
{
    const QRectF button = closeButtonRect(item);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(40, 40, 40, 220));
    painter->drawEllipse(button);
    QPen cross(Qt::white, 2, Qt::SolidLine, Qt::RoundCap);
    painter->setPen(cross);
    // Leaves a 7 x 7 square in the middle of the 20 x 20 button for the cross.
    const QRectF arms = button.adjusted(6.5, 6.5, -6.5, -6.5);
    painter->drawLine(arms.topLeft(), arms.bottomRight());
    painter->drawLine(arms.topRight(), arms.bottomLeft());
}

} // namespace corvane
