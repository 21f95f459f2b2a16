/*
 * Maps the corner lists of a shared shapes object to quadrilaterals on screen, lets the user drag
 * their corners and maps the result back. reloadShapes() builds the transform and the shapes;
 * saveShapes() inverts that same transform, so what it stores depends on the last reload. A press
 * remembers a shape id and an anchor, each move looks the shape up again by that id, and releasing
 * the left button saves. The outer shape and the inner ones limit each other, so moving one side
 * renews the limit of the other. A timer that runs while the widget is shown moves the dashes on.
 */
#include "Corvane/annotations/OverlayInteractiveView.h"

#include "commons/color/ColorShades.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <ranges>

namespace corvane {
namespace {

// The outline's dashes in points, and the crawl: one pattern length (2 + 3) every 0.75 s.
constexpr double overlayOutlineWidth = 2;
constexpr double overlayDashLength = 2, overlayGapLength = 3;
constexpr int overlayDashTickMilliseconds = 25;
// 750 / 25 gives 30 steps, so each tick moves the dashes by 5 / 30, a sixth of a point.
constexpr int overlayDashStepsPerCycle = 750 / overlayDashTickMilliseconds;

// Copies the coordinates as they are, with no flip of y: both sides of the picture transform have
// y growing upward.
QPointF overlayQPoint(const wren::Point& point) { return {point.x, point.y}; }
wren::Point overlayWrenPoint(const QPointF& point) { return {point.x(), point.y()}; }

// Keeps the count and the order of the points, which makeShape() relies on when it pairs corners
// with anchors by index.
std::vector<wren::Point> overlayMappedPoints(const std::vector<wren::Point>& points, const QTransform& transform)
{
    std::vector<wren::Point> mapped;
    for (const auto& point : points) mapped.push_back(overlayWrenPoint(transform.map(overlayQPoint(point))));
    return mapped;
}

// Only 30 percent opaque, so that what lies under an inner shape still shows through.
QColor overlayInnerFillColor()
{
    QColor fill = wren::lighter(QColor(Qt::blue), 0.2);
    fill.setAlphaF(0.3f);
    return fill;
}

} // namespace

OverlayInteractiveView::OverlayInteractiveView(QWidget* parent) : QWidget(parent), outerInteractiveShape_(anchorSize_)
{
    setObjectName(QStringLiteral("interactiveView"));
    setAccessibleName(tr("Overlay shapes"));
    // Only the interval is set here. showEvent() starts the timer and hideEvent() stops it, so a
    // hidden view does not wake up 40 times a second.
    dashTimer_.setInterval(overlayDashTickMilliseconds);
    connect(&dashTimer_, &QTimer::timeout, this, &OverlayInteractiveView::advanceDash);
}

void OverlayInteractiveView::setOverlayRects(std::shared_ptr<OverlayShapesObject> shapes)
{
    // Keeps the pointer non-null at all times: reloadShapes() and saveShapes() use it without a
    // check.
    overlayRects_ = shapes ? std::move(shapes) : std::make_shared<OverlayShapesObject>();
}

QMargins OverlayInteractiveView::handleMargins() const
{
    // Rounded up, so that an odd handle size still fits: 20 gives a margin of 10, 15 gives 8
    // rather than 7.
    const int horizontal = static_cast<int>(std::ceil(anchorSize_.width / 2));
    const int vertical = static_cast<int>(std::ceil(anchorSize_.height / 2));
    return {horizontal, vertical, horizontal, vertical};
}

wren::Rect OverlayInteractiveView::bounds() const
{
    // A widget smaller than its margins would give a negative side, which is cut to zero: 300 x 15
    // with margins of 10 becomes 280 x 0.
    const QSize surface = size().shrunkBy(handleMargins());
    return {0, 0, 1.0 * std::max(surface.width(), 0), 1.0 * std::max(surface.height(), 0)};
}

// ---- shapes

std::optional<InteractiveShape> OverlayInteractiveView::makeShape(const std::vector<wren::Point>& pictureCorners) const
{
    // A list without exactly four corners makes no shape, since each corner needs its own anchor.
    if (pictureCorners.size() != 4) return std::nullopt;
    InteractiveShape shape(anchorSize_);
    const auto corners = overlayMappedPoints(pictureCorners, transformToView_);
    // Anchors are given out by index, not by position: the stored corners have to run bottom left,
    // top left, top right, bottom right, with y growing upward.
    const Anchor anchors[] = {Anchor::bottomLeft, Anchor::topLeft, Anchor::topRight, Anchor::bottomRight};
    for (std::size_t index = 0; index < corners.size(); ++index)
        shape.anchorsShape.push_back({anchors[index], corners[index]});
    return shape;
}

void OverlayInteractiveView::reloadShapes()
{
    outerInteractiveShape_ = InteractiveShape(anchorSize_);
    innerInteractiveShapes_.clear();
    // Only schedules a repaint, which happens after this method has returned. Asking for it before
    // the early return below also clears old shapes from the screen when there is no picture size.
    update();
    // Written as a negated test so that a NaN side is turned away too. It also keeps the division
    // below from dividing by zero.
    if (!(imageSize_.width > 0 && imageSize_.height > 0)) return;

    const wren::Rect surface = bounds();
    // Each axis has its own scale, so the picture fills the surface. A 1000 x 500 picture on a 500
    // x 250 surface scales by 0.5, and the corner (200, 100) lands on (100, 50).
    transformToView_ = QTransform::fromScale(surface.size.width / imageSize_.width, surface.size.height / imageSize_.height);
    if (auto outer = makeShape(overlayRects_->outerShape.points())) {
        outer->clampRect = surface;
        outer->rectPath = true;
        outerInteractiveShape_ = std::move(*outer);
    }
    for (const auto& inner : overlayRects_->innerShapes)
        if (auto made = makeShape(inner.points())) innerInteractiveShapes_.push_back(std::move(*made));
    // Read only once the outer shape is in place, because its box is the limit for the inner
    // shapes.
    const wren::Rect outerBox = outerInteractiveShape_.boundingBox();
    for (auto& inner : innerInteractiveShapes_) inner.clampRect = outerBox;
    updateOuterClamp();
}

void OverlayInteractiveView::updateOuterClamp()
{
    std::vector<wren::Point> corners;
    for (const auto& inner : innerInteractiveShapes_) std::ranges::copy(inner.points(), std::back_inserter(corners));
    // Has to come before the minmax calls, whose behaviour is undefined on an empty range.
    if (corners.empty()) {
        // Without inner shapes there is nothing to stay out of.
        outerInteractiveShape_.outClampRect.reset();
        return;
    }
    // The box comes from the extremes on each axis over the corners of all inner shapes together.
    // Corners spanning x 40 to 120 and y 30 to 90 give a rectangle at (40, 30) of size 80 x 60.
    const auto [left, right] = std::ranges::minmax(corners | std::views::transform(&wren::Point::x));
    const auto [bottom, top] = std::ranges::minmax(corners | std::views::transform(&wren::Point::y));
    outerInteractiveShape_.outClampRect = wren::Rect(left, bottom, right - left, top - bottom);
}

void OverlayInteractiveView::saveShapes()
{
    // Shapes not shown came from nothing: writing them would wipe what the object holds.
    if (!(imageSize_.width > 0 && imageSize_.height > 0)) return;
    // A surface of zero width or height gives a zero scale, which has no inverse. Qt then returns
    // the identity, and without this check view points would be stored as picture units.
    bool invertible = false;
    const QTransform toPicture = transformToView_.inverted(&invertible);
    if (!invertible) return;

    // Only the corners are edited here; each shape keeps its border.
    overlayRects_->outerShape.setPoints(overlayMappedPoints(outerInteractiveShape_.points(), toPicture));
    // Collected in a separate list because the loop still reads the stored shapes for the data
    // that is not edited here. They are replaced in one go at the end.
    std::vector<OverlayShape> inner;
    for (std::size_t index = 0; index < innerInteractiveShapes_.size(); ++index) {
        OverlayShape shape = index < overlayRects_->innerShapes.size() ? overlayRects_->innerShapes[index] : OverlayShape();
        shape.setPoints(overlayMappedPoints(innerInteractiveShapes_[index].points(), toPicture));
        inner.push_back(std::move(shape));
    }
    overlayRects_->innerShapes = std::move(inner);
}

// Returns null when no shape has the id. The pointer leads into a member or into the vector, so it
// must not be kept across a reload, which clears the vector; that is why a grab stores the id
// instead.
InteractiveShape* OverlayInteractiveView::shapeWithId(const std::string& id)
{
    if (outerInteractiveShape_.id == id) return &outerInteractiveShape_;
    const auto found = std::ranges::find(innerInteractiveShapes_, id, &InteractiveShape::id);
    return found == innerInteractiveShapes_.end() ? nullptr : &*found;
}

// ---- coordinates

QPointF OverlayInteractiveView::widgetPoint(const wren::Point& point) const
{
    // With a height of 270 and margins of 10, the view point (100, 50) becomes (110, 210), and the
    // origin becomes (10, 260).
    const QMargins margins = handleMargins();
    return {margins.left() + point.x, height() - margins.bottom() - point.y};
}

// The exact inverse of widgetPoint(): (110, 210) goes back to (100, 50). Change the two together,
// or handles will be drawn in one place and grabbed in another.
wren::Point OverlayInteractiveView::viewPoint(const QPointF& point) const
{
    const QMargins margins = handleMargins();
    return {point.x() - margins.left(), height() - margins.bottom() - point.y()};
}

// ---- mouse

void OverlayInteractiveView::clearGrab()
{
    currentAnchor_.reset();
    offsetFromCenter_ = {};
}

void OverlayInteractiveView::mousePressEvent(QMouseEvent* event)
{
    // Done before the button is looked at, so a press of another button also ends a grab.
    clearGrab();
    if (event->button() != Qt::LeftButton) return;
    const wren::Point pointer = viewPoint(event->position());
    auto grab = [&](const InteractiveShape& shape) {
        const auto handle = shape.anchor(pointer);
        if (!handle) return false;
        currentAnchor_ = GrabbedAnchor{shape.id, handle->anchor};
        // Remembered so that the handle does not jump to the pointer. Grabbing a handle at (100,
        // 50) from (103, 48) stores (3, -2), and a move to (113, 48) then puts the handle at (110,
        // 50).
        offsetFromCenter_ = {pointer.x - handle->position.x, pointer.y - handle->position.y};
        return true;
    };
    // The outer shape is asked first and wins where handles overlap; among the inner shapes the
    // earliest one wins.
    if (grab(outerInteractiveShape_)) return;
    for (const auto& inner : innerInteractiveShapes_)
        if (grab(inner)) return;
}

// Overridden because QWidget's own handler passes a double click on to mousePressEvent(), which
// would grab a handle.
void OverlayInteractiveView::mouseDoubleClickEvent(QMouseEvent*)
{
    // The second press of a double click grabs nothing.
    clearGrab();
}

void OverlayInteractiveView::mouseMoveEvent(QMouseEvent* event)
{
    if (!currentAnchor_) return;
    InteractiveShape* shape = shapeWithId(currentAnchor_->shapeId);
    if (!shape) return;
    const wren::Point pointer = viewPoint(event->position());
    const wren::Point point{pointer.x - offsetFromCenter_.x, pointer.y - offsetFromCenter_.y};
    shape->moveAnchor(event->modifiers().testFlag(Qt::ShiftModifier), currentAnchor_->anchor, point);
    // The moved shape changes only the limits that depend on it: the outer box bounds the inner
    // shapes, and the inner corners bound the outer shape.
    if (shape == &outerInteractiveShape_) {
        const wren::Rect outerBox = outerInteractiveShape_.boundingBox();
        for (auto& inner : innerInteractiveShapes_) inner.clampRect = outerBox;
    } else {
        updateOuterClamp();
    }
    update();
}

void OverlayInteractiveView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    saveShapes();
    clearGrab();
}

// ---- drawing

void OverlayInteractiveView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // View points depend on the surface size, so the shapes are made anew from the stored picture
    // units, which do not.
    reloadShapes();
}

void OverlayInteractiveView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    dashTimer_.start();
}

void OverlayInteractiveView::hideEvent(QHideEvent* event)
{
    dashTimer_.stop();
    QWidget::hideEvent(event);
}

void OverlayInteractiveView::advanceDash()
{
    // Wraps after a whole pattern length, where the dashes look the same as at step 0, so the
    // crawl shows no jump.
    dashStep_ = (dashStep_ + 1) % overlayDashStepsPerCycle;
    update();
}

void OverlayInteractiveView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintShape(painter, outerInteractiveShape_, true);
    for (const auto& inner : innerInteractiveShapes_) paintShape(painter, inner, false);
}

void OverlayInteractiveView::paintShape(QPainter& painter, const InteractiveShape& shape, bool outer) const
{
    const auto outline = shape.path();
    // A shape without an outline draws nothing, and front() below needs at least one point.
    if (outline.empty()) return;
    const QColor stroke = outer ? QColor(Qt::black) : QColor(Qt::blue);

    QPainterPath path;
    path.moveTo(widgetPoint(outline.front()));
    for (std::size_t index = 1; index < outline.size(); ++index) path.lineTo(widgetPoint(outline[index]));
    path.closeSubpath();
    // Qt measures dashes and their offset in pen widths.
    QPen dashed(stroke, overlayOutlineWidth, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    dashed.setDashPattern({overlayDashLength / overlayOutlineWidth, overlayGapLength / overlayOutlineWidth});
    // The negative sign makes the dashes run forward along the path. At step 15 of 30 the phase is
    // -2.5 points, which is an offset of -1.25 pen widths.
    const double phase = -(overlayDashLength + overlayGapLength) * dashStep_ / overlayDashStepsPerCycle;
    dashed.setDashOffset(phase / overlayOutlineWidth);
    painter.setPen(dashed);
    painter.setBrush(outer ? QBrush(Qt::NoBrush) : QBrush(overlayInnerFillColor()));
    painter.drawPath(path);

    // Handles are drawn after the outline, so their white discs cover the lines that meet at the
    // corner.
    painter.setPen(QPen(stroke, overlayOutlineWidth));
    painter.setBrush(Qt::white);
    for (const auto& handle : shape.anchorsShape) {
        const wren::Rect frame = shape.frame(handle);
        // With y growing upward, the upper edge is maxY. At a height of 270, a frame from (90, 40)
        // to (110, 60) gives the top left (100, 200) in the widget.
        const QPointF topLeft = widgetPoint({frame.minX(), frame.maxY()});
        painter.drawEllipse(QRectF(topLeft, QSizeF(frame.size.width, frame.size.height)));
    }
}

} // namespace corvane
