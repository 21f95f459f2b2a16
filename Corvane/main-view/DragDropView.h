#pragma once

// The view over the preview through which content enters the editor by drag and drop and the
// shown snapshot leaves it by dragging. It knows nothing of documents: a drop delegate decides on
// drops, a drag-item source delegate supplies what is dragged and hides and shows the window.

#include <QPixmap>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QDrag;
class QMimeData;

namespace corvane {

class DragDropView;

// What the view drags: the data and the picture under the pointer (already scaled), with the
// point of the picture that stays under the pointer.
struct DraggingItem {
    std::unique_ptr<QMimeData> data;
    QPixmap pixmap;
    QPoint hotSpot;
};

class DragItemSourceDelegate {
public:
    virtual ~DragItemSourceDelegate() = default;
    // The item to drag for this mouse move (press position, in the view); none: no drag.
    virtual std::optional<DraggingItem> draggingItem(DragDropView& view, const QPoint& position) = 0;
    // Called on every move beyond 25 points from the start of the drag.
    virtual void hideWindowIfNeeded() = 0;
    // Called when the drag ended, whatever became of it.
    virtual void showWindowIfNeeded() = 0;
};

class DropDelegate {
public:
    virtual ~DropDelegate() = default;
    // Whether a drag that enters may be dropped: true to offer a copy. `fromThisApplication`
    // is set for drags that started in this process.
    virtual bool draggingEntered(const QMimeData& data, bool fromThisApplication) = 0;
    // Takes the drop; whether its content was taken.
    virtual bool performDragOperation(const QMimeData& data) = 0;
};

class DragDropView : public QWidget {
    Q_OBJECT

public:
    // Distance in points beyond which a drag hides the window.
    static constexpr double hideDistance = 25;

    explicit DragDropView(QWidget* parent = nullptr);

    // Weak, like every delegate here: each must be a QObject that implements its interface.
    void setDropDelegate(QObject* delegate) { dropDelegate_ = delegate; }
    void setDragDelegate(QObject* delegate) { dragDelegate_ = delegate; }

    // The pointer position on screen when the current drag began; none before the first drag.
    std::optional<QPointF> draggingStartPoint() const { return draggingStartPoint_; }
    // A move of the drag to a point on screen: beyond the distance the delegate may hide the
    // window. Public so that the rule is testable without a drag.
    void draggingMoved(const QPointF& screenPoint);

    // Whether the distance between two screen points is beyond `hideDistance`.
    static bool isBeyondHideDistance(const QPointF& start, const QPointF& point);

    // The side of the square that drag pictures fit, in points.
    static constexpr double dragImageSide = 200;
    // A picture of this size fitted to the square, aspect ratio kept, enlarged when smaller.
    static QSizeF dragImageSize(const QSizeF& imageSize);
    // The format that marks the data of drags this view starts, so that they are never taken
    // back in even when the platform does not tell where a drag came from.
    static inline const QString ownDragFormat = QStringLiteral("application/x-corvane-own-drag");

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    DropDelegate* dropDelegate() const;
    DragItemSourceDelegate* dragDelegate() const;

    QPointer<QObject> dropDelegate_;
    QPointer<QObject> dragDelegate_;
    std::optional<QPointF> draggingStartPoint_;
    QPoint pressPosition_;
    bool pressed_ = false;
};

} // namespace corvane
