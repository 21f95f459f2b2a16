/*
 * Draws editable shapes over a preview and turns mouse presses, drags and double clicks into
 * changes of their values, which go to the delegate. The entities sit in a map by id, and the
 * grabbed one is remembered in currentAnchor_ as id and handle, never as a pointer, since it may
 * be replaced between events. A press sets currentAnchor_, the first move opens drag_ from the
 * press point, and the release closes it. Entities work in coordinates with the origin at the
 * bottom left, so points and rectangles are flipped on the way in and out. They need the current
 * content rectangles before a hit test or a draw.
 */
#include "Corvane/timeline/ParameterizableView.h"

#include "Corvane/annotations/AnnotationTool.h"
#include "Corvane/annotations/EntityPainter.h"
#include "Corvane/annotations/LineEntity.h"
#include "Corvane/annotations/PathEntity.h"
#include "Corvane/annotations/RectEntity.h"
#include "Corvane/annotations/TextEntity.h"
#include "Corvane/services/NotificationNames.h"
#include "Corvane/timeline/ControlPointView.h"
#include "commons/notifications/NotificationCenter.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace corvane {
namespace {

// Qt's mouse event carries no click count, so the caller supplies it: 2 for either half of a
// double click, 0 for a move without a button.
EntityMouseEvent entityEvent(const QMouseEvent& event, int clickCount)
{
    return {clickCount, event.modifiers()};
}

} // namespace

ParameterizableView::ParameterizableView(QWidget* parent)
    : QWidget(parent), controlPointView_(new ControlPointView(this))
{
    setAccessibleName(tr("Annotations overlay"));
    // Moves without a button reach the path entities, which offer the control-point view.
    setMouseTracking(true);
    // A click or Tab makes it the key view; it has no keys of its own, so what is typed goes on to
    // the main view under it.
    setFocusPolicy(Qt::StrongFocus);
}

ParameterizableView::~ParameterizableView() = default;

// ---------------------------------------------------------------- what the main view drives

void ParameterizableView::setContentRects(const ParameterizableContentsRects& rects) { contentRects_ = rects; }

// Only startDrag reads this rectangle, to refuse drags while it is empty. The geometry that
// entities receive comes from contentRects_, so both have to be kept up to date. Setting either
// one asks for no repaint.
void ParameterizableView::setContentRect(const QRectF& rect) { contentRect_ = rect; }

std::map<int, QString> ParameterizableView::entityTypes() const
{
    std::map<int, QString> types;
    for (const auto& [id, entity] : entities_) types.emplace(int(id), entity->type);
    return types;
}

// Several entities can be selected at once, because selectEntity leaves the others as they are;
// the first in map order is returned.
std::optional<int> ParameterizableView::selectedEntity() const
{
    for (const auto& [id, entity] : entities_)
        if (entity->isSelected) return int(id);
    return std::nullopt;
}

// Deselects only the grabbed entity; one selected through selectEntity alone keeps its mark. The
// anchor is dropped even when its entity is already gone.
void ParameterizableView::clearCurrentAnchor()
{
    if (currentAnchor_) {
        if (BaseEntity* anchored = entity(currentAnchor_->id)) {
            anchored->isSelected = false;
            setNeedsDisplay();
        }
    }
    currentAnchor_.reset();
}

// The previous tool is destroyed here. While a tool is set, left presses go to it and entities are
// not hit-tested.
void ParameterizableView::setAnnotationTool(std::unique_ptr<AnnotationTool> tool) { annotationTool_ = std::move(tool); }

void ParameterizableView::dropAnnotationTool() { setAnnotationTool(nullptr); }

// ---------------------------------------------------------------- entities

BaseEntity* ParameterizableView::entity(std::int64_t id) const
{
    const auto found = entities_.find(id);
    // Null for an unknown id. Callers look up again after anything that may call the delegate,
    // instead of keeping the pointer.
    return found == entities_.end() ? nullptr : found->second.get();
}

BaseEntity& ParameterizableView::addEntity(std::unique_ptr<BaseEntity> entity)
{
    prepareEntity(*entity);
    // A new id gets an empty slot here, so a filled slot means that an entity with the same id is
    // being replaced.
    std::unique_ptr<BaseEntity>& slot = entities_[entity->id];
    if (slot) retire(std::move(slot));
    slot = std::move(entity);
    setNeedsDisplay();
    return *slot;
}

// Neither currentAnchor_ nor drag_ is touched: if their entity goes, later lookups by id find
// nothing and the handlers skip it.
void ParameterizableView::removeEntities(const std::function<bool(std::int64_t id)>& which)
{
    for (auto it = entities_.begin(); it != entities_.end();) {
        if (which(it->first)) {
            retire(std::move(it->second));
            it = entities_.erase(it);
        } else {
            ++it;
        }
    }
}

// Keeps a removed entity alive until control is back in the event loop, because the removal may
// have been set off by one of that entity's own methods, still running further up the stack.
void ParameterizableView::retire(std::unique_ptr<BaseEntity> entity)
{
    // Only the first entity of a batch queues the clearing: three retired in one handler share one
    // queued call, which frees all three. With the overlay as context, Qt drops the call if the
    // overlay is destroyed first.
    if (retired_.empty())
        QMetaObject::invokeMethod(this, [this] { retired_.clear(); }, Qt::QueuedConnection);
    retired_.push_back(std::move(entity));
}

void ParameterizableView::addRectEntity(bool keepRatio, std::int64_t id, BaseEntity::DrawOptions options,
                                        const wren::Rect& rect)
{
    auto made = std::make_unique<RectEntity>(id, rect, keepRatio);
    made->drawOptions = options;
    reportSelfUpdates(*made);
    addEntity(std::move(made));
}

void ParameterizableView::addPathEntity(const std::vector<wren::Point>& points, std::int64_t id,
                                        BaseEntity::DrawOptions options)
{
    auto made = std::make_unique<PathEntity>(id, points);
    made->drawOptions = options;
    reportSelfUpdates(*made);
    addEntity(std::move(made));
}

// Unlike rectangles and paths, a line gets no self-update callback; its changes are reported from
// the mouse handlers here.
void ParameterizableView::addLineEntity(const std::vector<wren::Point>& points, std::int64_t id,
                                        BaseEntity::DrawOptions options)
{
    auto made = std::make_unique<LineEntity>(id, points);
    made->drawOptions = options;
    addEntity(std::move(made));
}

void ParameterizableView::updateTextEntity(const QString& text, std::int64_t id, const wren::Point& origin,
                                           const wren::Size& size, double fontSize)
{
    // The cast gives null both for an unknown id and for an entity of another kind, so either
    // leaves the entities unchanged.
    if (auto* textEntity = dynamic_cast<TextEntity*>(entity(id))) {
        textEntity->text = text;
        textEntity->textOrigin = origin;
        textEntity->textSize = size;
        textEntity->textFontSize = fontSize;
        // Has to follow the assignments, so that it works with the new text, origin, size and font
        // size.
        textEntity->textRectInView();
    }
    setNeedsDisplay();
}

void ParameterizableView::updateEntity(std::int64_t id, const std::optional<QString>& type,
                                       std::optional<bool> useImageRect)
{
    if (BaseEntity* found = entity(id)) {
        if (type) found->type = *type;
        if (useImageRect) {
            found->useImageRect = *useImageRect;
            // The flag decides which of the two rectangles is the entity's content rectangle, so
            // it must be handed over again at once.
            prepareEntity(*found);
        }
    }
    setNeedsDisplay();
}

// Neither grabs the entity nor tells the delegate. With currentAnchor_ still empty, a later press
// on empty space passes through and leaves this selection standing.
void ParameterizableView::selectEntity(std::int64_t id)
{
    BaseEntity* found = entity(id);
    if (!found) return;
    found->isSelected = true;
    setNeedsDisplay();
}

void ParameterizableView::reportEntityValue(BaseEntity& entity)
{
    if (delegate) delegate->parameterizableValueDidChange(entity.value(), entity.id);
}

void ParameterizableView::reportSelfUpdates(BaseEntity& entity)
{
    // The entity can call back after the overlay is gone; the QPointer is null by then and the
    // call does nothing.
    entity.onSelfupdate = [self = QPointer(this)](BaseEntity& changed) {
        if (self) self->reportEntityValue(changed);
    };
}

BaseEntity* ParameterizableView::firstPathEntity() const
{
    for (const auto& [id, entity] : entities_)
        if (dynamic_cast<PathEntity*>(entity.get())) return entity.get();
    return nullptr;
}

// ---------------------------------------------------------------- geometry

EntityContentsRects ParameterizableView::entityContentsRects() const
{
    const double overlayHeight = height();
    const auto flipped = [overlayHeight](const QRectF& rect) {
        // A rectangle without area stays the zero rectangle, which entities read as "not laid out".
        if (rect.isEmpty()) return wren::Rect();
        // With an overlay 400 high, a rectangle at y 50 and 100 high gets y 400 - 50 - 100 = 250,
        // the distance of its lower edge from the bottom.
        return wren::Rect(rect.x(), overlayHeight - rect.y() - rect.height(), rect.width(), rect.height());
    };
    // Maps y to height - y, so with a height of 400, y 50 becomes 350. Qt applies the left factor
    // of a product first, so the content transform must stand before this one.
    const QTransform widgetToOverlay(1, 0, 0, -1, 0, overlayHeight);
    return {flipped(contentRects_.imageRect), flipped(contentRects_.contentRect),
            contentRects_.transform * widgetToOverlay};
}

QRectF ParameterizableView::toWidget(const wren::Rect& rect) const
{
    const wren::Rect standard = rect.standardized();
    return {standard.origin.x, height() - standard.origin.y - standard.size.height, standard.size.width,
            standard.size.height};
}

// The height is read at each call, so a converted point holds only until the overlay is resized.
wren::Point ParameterizableView::fromWidget(const QPointF& point) const { return {point.x(), height() - point.y()}; }

void ParameterizableView::prepareEntity(BaseEntity& entity, const EntityContentsRects& rects) const
{
    entity.setContentRects(rects);
    entity.setContentRect(entity.useImageRect ? rects.imageRect : rects.contentRect);
}

// Works out the rectangles once for the whole pass. Hit tests and painting run it first, so a
// changed size or layout reaches the entities without separate notice.
void ParameterizableView::prepareEntities() const
{
    const EntityContentsRects rects = entityContentsRects();
    for (const auto& [id, entity] : entities_) prepareEntity(*entity, rects);
}

// Expects prepared entities. If entity 2 lies over entity 1, a press inside both bodies gives 2,
// but a press on a handle of 1 gives 1 even under the body of 2.
std::optional<ParameterizableView::CurrentAnchor> ParameterizableView::hitTestEntities(const wren::Point& point) const
{
    // Handles of any entity first, then the points of a path, then the body on top.
    for (const auto& [id, entity] : entities_) {
        const std::optional<Anchor> anchor = entity->hitTest(point);
        if (anchor && *anchor != Anchor::inside) return CurrentAnchor{id, *anchor};
    }
    for (const auto& [id, entity] : entities_) {
        if (dynamic_cast<const PathEntity*>(entity.get()) && entity->hitTest(point) == Anchor::inside)
            return CurrentAnchor{id, Anchor::inside};
    }
    // Painting goes forward through the map, so the last entity is on top and has to be asked
    // first.
    for (auto it = entities_.rbegin(); it != entities_.rend(); ++it) {
        if (it->second->hitTest(point) == Anchor::inside) return CurrentAnchor{it->first, Anchor::inside};
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- control point

void ParameterizableView::showControlPoint(const wren::Point& at, ControlPointActions actions,
                                           std::function<void(ControlPointAction)> handler)
{
    // A zero-size rectangle converts to the bare point. In an overlay 400 high, (100, 300) becomes
    // (100, 100); a view of 60 by 30 would then be moved to (70, 85) to be centred there.
    const QRectF centre = toWidget(wren::Rect(at, wren::Size{}));
    const QSize size = ControlPointView::viewSize;
    controlPointView_->move(int(std::lround(centre.x() - size.width() / 2.0)),
                            int(std::lround(centre.y() - size.height() / 2.0)));
    controlPointView_->show();
    controlPointView_->raise();
    controlPointView_->availableActions = actions;
    controlPointView_->updateButtons();
    // Replaces the handler of the previous showing, so an action reaches only the latest caller.
    // An empty handler is allowed.
    controlPointView_->onControlPointAction = [handler = std::move(handler)](ControlPointView&,
                                                                             ControlPointAction action) {
        if (handler) handler(action);
    };
}

void ParameterizableView::hideControlPoint() { controlPointView_->hide(); }

void ParameterizableView::endEditing()
{
    // Ending an edit reports the text, and the controller may replace entities meanwhile.
    std::vector<std::int64_t> texts;
    for (const auto& [id, entity] : entities_)
        if (dynamic_cast<TextEntity*>(entity.get())) texts.push_back(id);
    // Each id is looked up afresh, since ending one edit may have removed the next entity or put
    // another kind under its id; such ids are skipped.
    for (const std::int64_t id : texts)
        if (auto* text = dynamic_cast<TextEntity*>(entity(id))) text->endEditing();
}

// ---------------------------------------------------------------- drawing

void ParameterizableView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Puts the origin at the bottom left with y upwards: in a widget 400 high, y 250 is painted
    // 150 below the top.
    painter.setTransform(QTransform().translate(0, height()).scale(1, -1));
    QPainterEntityPainter entityPainter(painter);
    // The conversion to QRectF matters: QRect's bottom is y + height - 1, QRectF's is y + height.
    // For y 100 and height 50 that is 150 rather than 149, which gives 250 from the bottom of a
    // 400 high overlay.
    const wren::Point dirtyBottomLeft = fromWidget(QRectF(event->rect()).bottomLeft());
    const wren::Rect dirty(dirtyBottomLeft, wren::Size{double(event->rect().width()), double(event->rect().height())});
    prepareEntities();
    for (const auto& [id, entity] : entities_) {
        // This hides the entity only from painting; hitTestEntities does not look at the option,
        // so a press can still select it and make it appear.
        if (entity->drawOptions.testFlag(BaseEntity::DrawOption::onlyWhenSelected) && !entity->isSelected) continue;
        entity->draw(entityPainter, dirty);
    }
}

// ---------------------------------------------------------------- mouse

void ParameterizableView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return event->ignore();
    pressed_ = true;
    pressPoint_ = fromWidget(event->position());
    doubleClickPressed_ = false;
    // Runs before the tool or the hit test, because committing a text can replace entities and the
    // press must meet the resulting ones.
    endEditing();
    if (annotationTool_) return annotationTool_->mousePressed(*event);
    singleClick(*event);
}

void ParameterizableView::singleClick(QMouseEvent& event)
{
    prepareEntities();
    const std::optional<CurrentAnchor> hit = hitTestEntities(fromWidget(event.position()));
    if (!hit) {
        // Nothing to let go of: the click is for the view under the overlay (a drag-out).
        if (!currentAnchor_) {
            // Without this, the moves and the release of a press that was passed on would be
            // treated as the overlay's own.
            pressed_ = false;
            return event.ignore();
        }
        clearCurrentAnchor();
        if (delegate) delegate->parameterizableEntityDidSelect(std::nullopt);
        return;
    }
    if (currentAnchor_ && currentAnchor_->id == hit->id) {
        // The selection has not changed, so the delegate is not told; only the handle that the
        // next drag will use is new.
        currentAnchor_ = hit; // another handle of the grabbed entity
        return;
    }
    clearCurrentAnchor();
    BaseEntity* grabbed = entity(hit->id);
    if (!grabbed) return;
    currentAnchor_ = hit;
    grabbed->isSelected = true;
    // Comes after the anchor and the mark are set, so a delegate that asks the overlay about its
    // selection meets the new state.
    if (delegate) delegate->parameterizableEntityDidSelect(hit->id);
    setNeedsDisplay();
}

// Qt's second press of a double click.
void ParameterizableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return event->ignore();
    pressed_ = true;
    // A drag that follows runs from this press, not from the first one.
    pressPoint_ = fromWidget(event->position());
    // Qt sends press, release, double click, release. The flag makes the last release go to
    // doubleClickReleased, unless a drag or a tool takes it.
    doubleClickPressed_ = true;
    endEditing();
    if (annotationTool_) return annotationTool_->mousePressed(*event);
    doubleClickPressed(*event);
}

// While a path is on the overlay, double clicks are its own (adding and removing points).
void ParameterizableView::doubleClickPressed(QMouseEvent& event)
{
    const wren::Point point = fromWidget(event.position());
    if (BaseEntity* path = firstPathEntity()) {
        prepareEntity(*path);
        // A true result means that the path changed and its value is to be reported. Other
        // entities get no double click while a path exists, even if the path does nothing with it.
        if (path->handleClick(entityEvent(event, 2), *this, point) && delegate)
            delegate->parameterizableValueDidChange(path->value(), path->id);
        return;
    }
    if (!currentAnchor_) return;
    if (BaseEntity* anchored = entity(currentAnchor_->id)) {
        prepareEntity(*anchored);
        // The result is not used here; for these entities the report comes on release, when
        // mouseUp returns true.
        anchored->handleClick(entityEvent(event, 2), *this, point);
    }
}

void ParameterizableView::doubleClickReleased(QMouseEvent& event)
{
    const wren::Point point = fromWidget(event.position());
    if (BaseEntity* path = firstPathEntity()) {
        if (path->mouseUp(entityEvent(event, 2), *this, point) && delegate)
            delegate->parameterizableValueDidChange(path->value(), path->id);
        return;
    }
    if (!currentAnchor_) return;
    // Copied because mouseUp can lead to a change of currentAnchor_. If it leads to the entity's
    // replacement, retire keeps the old object alive long enough for value() to be read.
    const std::int64_t id = currentAnchor_->id;
    if (BaseEntity* anchored = entity(id)) {
        if (anchored->mouseUp(entityEvent(event, 2), *this, point) && delegate)
            delegate->parameterizableValueDidChange(anchored->value(), id);
    }
}

void ParameterizableView::mouseMoveEvent(QMouseEvent* event)
{
    const wren::Point point = fromWidget(event->position());
    if (event->buttons() == Qt::NoButton) {
        if (BaseEntity* path = firstPathEntity()) {
            prepareEntity(*path);
            path->mouseMoved(entityEvent(*event, 0), *this, point);
        }
        return;
    }
    if (!pressed_ || !event->buttons().testFlag(Qt::LeftButton)) return event->ignore();
    if (drag_) return dragMoved(point);
    if (!currentAnchor_) return event->ignore();
    // The drag runs from where the button went down: the way to the first move is the pointer's
    // too, however far the first motion event came.
    startDrag(pressPoint_);
    // startDrag may have declined. Otherwise this first move counts in full: a press at x 100 and
    // a first event at x 130 move the entity by 30 at once.
    if (drag_) dragMoved(point);
}

// Nothing moves before the preview is laid out.
void ParameterizableView::startDrag(const wren::Point& point)
{
    BaseEntity* dragged = entity(currentAnchor_->id);
    // When declined, drag_ stays empty and the next move tries again, still from the press point.
    if (!dragged || contentRect_.isEmpty()) return;
    dragged->beginMove(currentAnchor_->anchor, *this, point);
    drag_ = Drag{*currentAnchor_, point, point};
}

// Offsets run from the start of the drag, so the entity moves what it saved at the start.
void ParameterizableView::dragMoved(const wren::Point& point)
{
    // Stored before the lookup, because endMove gets this point and not the position of the
    // release.
    drag_->last = point;
    const CurrentAnchor anchor = drag_->anchor;
    BaseEntity* dragged = entity(anchor.id);
    if (!dragged) return;
    // Totals, not steps: from x 100, moves to 110 and 125 pass 10 and then 25. Passing 15 the
    // second time would make the entity lag behind the pointer.
    dragged->move(anchor.anchor, point.x - drag_->start.x, point.y - drag_->start.y);
    if (delegate) delegate->parameterizableValueDidChange(dragged->value(), anchor.id);
    setNeedsDisplay();
}

void ParameterizableView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_) return event->ignore();
    pressed_ = false;
    // Cleared on every accepted release, a drag's included, so that the flag cannot turn a later
    // single click into a double one.
    const bool doubleClick = std::exchange(doubleClickPressed_, false);
    if (drag_) {
        // Copied and reset before endMove, so that code called from there finds no drag in
        // progress. The release of a drag goes to the entity alone, not to the tool.
        const Drag drag = *drag_;
        drag_.reset();
        if (BaseEntity* dragged = entity(drag.anchor.id)) dragged->endMove(drag.anchor.anchor, *this, drag.last);
        return;
    }
    if (annotationTool_) return annotationTool_->mouseReleased(*event);
    if (doubleClick) doubleClickReleased(*event);
}

// ---------------------------------------------------------------- entering and leaving

void ParameterizableView::enterEvent(QEnterEvent* event)
{
    // The overlay goes out as a bare address. The cast fixes which one: observers must compare it
    // with a ParameterizableView pointer, as a base class pointer may hold a different address.
    wren::NotificationCenter::defaultCenter().post(NotificationName::didEnterParametizableView,
                                                   static_cast<const void*>(static_cast<ParameterizableView*>(this)));
    if (annotationTool_) {
        annotationTool_->mouseEntered(*event);
        annotationTool_->cursorUpdate(*event);
    }
    QWidget::enterEvent(event);
}

void ParameterizableView::leaveEvent(QEvent* event)
{
    // Posted before the tool hears of the exit, in the same order as on entering.
    wren::NotificationCenter::defaultCenter().post(NotificationName::didExitParametizableView,
                                                   static_cast<const void*>(static_cast<ParameterizableView*>(this)));
    if (annotationTool_) annotationTool_->mouseExited(*event);
    QWidget::leaveEvent(event);
}

} // namespace corvane
