#pragma once

#include "Corvane/annotations/InteractiveShape.h"
#include "Corvane/settings/OverlayShapesObject.h"

#include <QTimer>
#include <QTransform>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// The drawing surface laid over an overlay picture: the outer quadrilateral and the inner ones
// as dashed, crawling outlines with a round handle on each corner. Dragging a handle moves that
// corner; the outer shape stays a rectangle inside the view and around the inner shapes, an inner
// shape stays inside the outer one (a rectangle while Shift is held). Every mouse-up writes the
// shapes back into `overlayRects` in picture units.
//
// The shapes are kept in view points with the origin at the bottom left and y growing upward, as
// the picture units are. The surface they live on is the widget less half a handle on every side,
// so that the handles of corners on its edge show whole and can be grabbed all round. The move
// and flip to the widget's top-left coordinates happen only in widgetPoint() and viewPoint(), for
// painting and for the pointer.
class OverlayInteractiveView : public QWidget {
    Q_OBJECT

public:
    explicit OverlayInteractiveView(QWidget* parent = nullptr);

    // The picture's size in picture units; shapes show only when both sides are positive.
    wren::Size imageSize() const { return imageSize_; }
    void setImageSize(wren::Size size) { imageSize_ = size; }
    // The shapes being edited, shared with the caller and edited in place. No object counts as
    // a new empty one. Neither setter reloads: the caller does, once both are set.
    const std::shared_ptr<OverlayShapesObject>& overlayRects() const { return overlayRects_; }
    void setOverlayRects(std::shared_ptr<OverlayShapesObject> shapes);

    // Half a handle on every side of the surface.
    QMargins handleMargins() const;
    // The surface in view points: (0, 0) and the widget's size less the handle margins.
    wren::Rect bounds() const;

    const InteractiveShape& outerInteractiveShape() const { return outerInteractiveShape_; }
    const std::vector<InteractiveShape>& innerInteractiveShapes() const { return innerInteractiveShapes_; }
    // Picture units to view points.
    const QTransform& transformToView() const { return transformToView_; }
    wren::Size anchorSize() const { return anchorSize_; }

    // Writes the shapes on screen back into `overlayRects`, in picture units.
    void saveShapes();
    // Rebuilds the shapes on screen from `overlayRects` and `imageSize`.
    void reloadShapes();
    // Keeps the outer shape's corners out of the box around all inner corners.
    void updateOuterClamp();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The grabbed handle, found again by its shape's id while dragging.
    struct GrabbedAnchor {
        std::string shapeId;
        Anchor anchor;
    };

    std::optional<InteractiveShape> makeShape(const std::vector<wren::Point>& pictureCorners) const;
    InteractiveShape* shapeWithId(const std::string& id);
    void clearGrab();
    void advanceDash();
    void paintShape(QPainter& painter, const InteractiveShape& shape, bool outer) const;

    // The only places where view points and widget coordinates meet.
    QPointF widgetPoint(const wren::Point& point) const;
    wren::Point viewPoint(const QPointF& point) const;

    wren::Size imageSize_;
    wren::Size anchorSize_{20, 20}; // before the shapes, which are made with it
    std::shared_ptr<OverlayShapesObject> overlayRects_ = std::make_shared<OverlayShapesObject>();
    InteractiveShape outerInteractiveShape_;
    std::vector<InteractiveShape> innerInteractiveShapes_;
    QTransform transformToView_;
    std::optional<GrabbedAnchor> currentAnchor_;
    wren::Point offsetFromCenter_; // pointer minus the handle's centre when grabbed

    QTimer dashTimer_;
    int dashStep_ = 0;
};

} // namespace corvane
