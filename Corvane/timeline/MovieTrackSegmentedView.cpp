/*
 * Holds a row's segments: places them from their times, paints them, hit-tests the mouse, and
 * drags, selects, adds and removes them. Two lists name the same segments: segments_ is the row's
 * list, and stack_ is their order in depth, last on top. Changes of the list or of times are
 * announced through segmentsDidChange, which subclasses override; the helpers that skip it leave
 * that call to their caller. Removal keeps an order: out of stack_, detached, out of segments_,
 * and deleted at a later turn of the event loop.
 */
#include "Corvane/timeline/MovieTrackSegmentedView.h"

#include "Corvane/controls/Label.h"
#include "Corvane/controls/TextShadow.h"
#include "Corvane/timeline/SegmentAccessible.h"
#include "Corvane/timeline/SegmentDisposal.h"
#include "Corvane/timeline/WFAVPlayer.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace corvane {
namespace {

// From this many released at once, the segments are deleted over several turns of the event loop.
constexpr std::size_t manyReleased = 1000;

} // namespace

MovieTrackSegmentedView::MovieTrackSegmentedView(QWidget* parent) : MovieTrackView(parent)
{
    SegmentAccessible::install();
    infosTextField_ = new Label(this);
    QFont font = infosTextField_->font();
    font.setPointSizeF(30 * 0.75); // 30 points of the platform's screen
    font.setPixelSize(30);
    infosTextField_->setFont(font);
    infosTextField_->setGraphicsEffect(makeTextShadow());
    infosTextField_->setForegroundRole(QPalette::PlaceholderText);
    // The text lies over the row, so clicks on it must pass through to the row below.
    infosTextField_->setAttribute(Qt::WA_TransparentForMouseEvents);
    updateInfosVisibility();
}

MovieTrackSegmentedView::~MovieTrackSegmentedView()
{
    // The segments go with the row: none may call back into it.
    for (MovieTrackSegmentView* segment : segments_) {
        // Cleared before the delete: closing a segment's popovers may end an edit, which would
        // otherwise report to a row that is half destroyed.
        segment->setDelegate(nullptr);
        segment->setRow(nullptr);
        delete segment;
    }
}

void MovieTrackSegmentedView::setInfosText(const QString& text)
{
    infosText_ = text;
    infosTextField_->setText(text);
    // The new size must be known before updateInfosVisibility centres the label by its height.
    infosTextField_->adjustSize();
    updateInfosVisibility();
}

// The hint shows only in an empty row. It is centred vertically: a label 36 high in a row of 60
// stands at y = 12.
void MovieTrackSegmentedView::updateInfosVisibility()
{
    infosTextField_->setVisible(!infosText_.isEmpty() && segments_.empty());
    infosTextField_->move(20, (height() - infosTextField_->height()) / 2);
}

void MovieTrackSegmentedView::segmentsDidChange() { updateInfosVisibility(); }

// A segment that was handed new values counts as a change of the whole row.
void MovieTrackSegmentedView::segmentViewDidChange(MovieTrackSegmentView&) { segmentsDidChange(); }

MovieTrackSegmentView* MovieTrackSegmentedView::makeSegmentView(const std::shared_ptr<MovieTrackSegmentValues>&)
{
    return new MovieTrackSegmentView;
}

// A row 1000 points wide for an item of 20 s gives 50 points a second. Without a player or a known
// duration the scale is 0, which addSegment and fitsAt check before they turn positions into
// times.
double MovieTrackSegmentedView::pointsPerSecond() const
{
    const RationalTime itemDuration = duration();
    if (!player() || !itemDuration.isNumeric()) return 0;
    return width() / itemDuration.seconds();
}

std::optional<QRectF> MovieTrackSegmentedView::frame(const MovieTrackSegmentValues& values) const
{
    return SegmentRules::frame(values.startTime, values.duration, pointsPerSecond(), offset, height());
}

// Prefers the exact place computed from the times to the geometry, which is rounded to whole
// points; the geometry serves only when the times give no frame.
QRectF MovieTrackSegmentedView::segmentFrame(const MovieTrackSegmentView& segment) const
{
    return frame(*segment.segmentValues()).value_or(QRectF(segment.geometry()));
}

void MovieTrackSegmentedView::placeSegment(MovieTrackSegmentView& segment, bool repaint)
{
    const auto box = frame(*segment.segmentValues());
    if (!box) return;
    // Rounds outwards, so the box covers the exact frame: from 10.3 to 30.7 becomes left 10, width
    // 21.
    const QRect placed = box->toAlignedRect();
    // place does not repaint, so the area left and the area taken are both updated here.
    if (repaint && placed != segment.geometry()) update(segment.geometry() | placed);
    segment.place(placed);
}

void MovieTrackSegmentedView::layoutSegments()
{
    // One repaint of the row for all: a region of as many rectangles costs more than it saves.
    for (MovieTrackSegmentView* segment : segments_) placeSegment(*segment, false);
    update();
}

void MovieTrackSegmentedView::paintEvent(QPaintEvent* event)
{
    MovieTrackView::paintEvent(event);
    const QRect exposed = event->rect();
    std::vector<QRect> boxes;
    std::vector<const MovieTrackSegmentView*> inView;
    // Collected from bottom to top, so the indices that come back from uncoveredBoxes refer to
    // that order. Segments outside the exposed part cost no painting.
    for (const MovieTrackSegmentView* segment : stack_) {
        if (!segment->geometry().intersects(exposed)) continue;
        boxes.push_back(segment->geometry());
        inView.push_back(segment);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(exposed);
    // QRect::right() is the last column inside, so 1 is added to get the end: left 0 and width 100
    // give right 99 and an end of 100.
    for (const std::size_t index : SegmentRules::uncoveredBoxes(boxes, exposed.left(), exposed.right() + 1))
        inView[index]->paint(painter, palette());
}

void MovieTrackSegmentedView::resizeEvent(QResizeEvent* event)
{
    MovieTrackView::resizeEvent(event);
    // The scale follows the row's width, so a resize moves every segment.
    layoutSegments();
    updateInfosVisibility();
}

// ---------------------------------------------------------------- adding and removing

std::optional<SegmentRules::Room> MovieTrackSegmentedView::canInsert(RationalTime duration, const QPointF& point) const
{
    // Room is measured against all segments, selected or not. At 50 points a second, a duration of
    // 1.5 s needs 75 points free around the point.
    std::vector<QRectF> boxes;
    for (const MovieTrackSegmentView* segment : segments_) boxes.push_back(segmentFrame(*segment));
    const auto room = SegmentRules::roomAt(point.x(), width(), boxes);
    if (!room || !SegmentRules::fits(duration.seconds() * pointsPerSecond(), *room)) return std::nullopt;
    return room;
}

void MovieTrackSegmentedView::addSegment(const std::shared_ptr<MovieTrackSegmentValues>& values, const QPointF& point)
{
    // Without a known duration a position has no time.
    const double scale = pointsPerSecond();
    if (!values || !(scale > 0)) return;
    // The kind's minimum duration is what has to fit; insertionX then picks the left edge for that
    // width within the room found.
    const auto room = canInsert(values->minimumDuration, point);
    if (!room) return;
    const double x = SegmentRules::insertionX(point.x(), values->minimumDuration.seconds() * scale, *room);
    // The start is held at 0 or later, whatever time the position gives.
    values->startTime = std::max(time(x), RationalTime(0, timescale()));
    addSegmentView(values);
    segmentsDidChange();
}

// Adds a view without announcing it, so a caller can add many and call segmentsDidChange once.
// Returns null, with the row unchanged, when makeSegmentView makes none.
MovieTrackSegmentView* MovieTrackSegmentedView::addSegmentView(const std::shared_ptr<MovieTrackSegmentValues>& values)
{
    MovieTrackSegmentView* view = makeSegmentView(values);
    if (!view) return nullptr;
    appendSegmentView(*view, values);
    return view;
}

void MovieTrackSegmentedView::appendSegmentView(MovieTrackSegmentView& view,
                                                const std::shared_ptr<MovieTrackSegmentValues>& values)
{
    values->view = &view;
    view.setRow(this);
    segments_.push_back(&view);
    stack_.push_back(&view);
    // The whole row repaints: a reload adds its segments one by one, and a region of as many
    // rectangles grows slower with each.
    placeSegment(view, false);
    update();
    // Only the step from none to one segment can change whether the hint shows.
    if (segments_.size() == 1) updateInfosVisibility();
}

void MovieTrackSegmentedView::releaseSegment(MovieTrackSegmentView& segment) { releaseSegments({&segment}); }

// Removes segments without calling didRemoveSegment or segmentsDidChange. takeOut must come first,
// as dropFromList hands the segments over for deletion.
void MovieTrackSegmentedView::releaseSegments(const std::vector<MovieTrackSegmentView*>& released)
{
    takeOut(released);
    dropFromList(released);
}

void MovieTrackSegmentedView::takeOut(const std::vector<MovieTrackSegmentView*>& released)
{
    if (released.empty()) return;
    // A set keeps the removal linear: each segment in the row is looked up once, however many are
    // released.
    const std::unordered_set<const MovieTrackSegmentView*> gone(released.begin(), released.end());
    const auto isGone = [&](const MovieTrackSegmentView* segment) { return gone.contains(segment); };
    // The segments leave the stack and the drag before detach closes their popovers, so anything
    // that calls back meanwhile can no longer hit or drag them. They stay in segments_ until
    // dropFromList.
    std::erase_if(stack_, isGone);
    if (drag_ && isGone(drag_->segment)) drag_.reset();
    for (MovieTrackSegmentView* segment : released) segment->detach();
    update();
}

void MovieTrackSegmentedView::dropFromList(const std::vector<MovieTrackSegmentView*>& released)
{
    if (released.empty()) return;
    const std::unordered_set<const MovieTrackSegmentView*> gone(released.begin(), released.end());
    std::erase_if(segments_, [&](const MovieTrackSegmentView* segment) { return gone.contains(segment); });
    dispose(released);
}

// For segments the caller has already taken out of both lists and the drag; here they are only
// detached and queued for deletion.
void MovieTrackSegmentedView::letGo(const std::vector<MovieTrackSegmentView*>& released)
{
    for (MovieTrackSegmentView* segment : released) segment->detach();
    dispose(released);
    update();
}

// Never deletes at once: a handler of one of these segments may still be running. 999 segments
// each get a deleteLater; 1000 go to SegmentDisposal.
void MovieTrackSegmentedView::dispose(const std::vector<MovieTrackSegmentView*>& released)
{
    // A few go at the next turn of the event loop; a whole row of them over several turns.
    if (released.size() < manyReleased) {
        for (MovieTrackSegmentView* segment : released) segment->deleteLater();
    } else {
        SegmentDisposal::dispose(released);
    }
}

// Moves the segment to the end of stack_, hence on top, while the others keep their order.
// segments_ is untouched, and a segment that is not in the stack changes nothing.
void MovieTrackSegmentedView::raiseSegment(MovieTrackSegmentView& segment)
{
    const auto found = std::ranges::find(stack_, &segment);
    if (found == stack_.end()) return;
    std::rotate(found, found + 1, stack_.end());
    update(segment.geometry());
}

void MovieTrackSegmentedView::removeSelectedSegments()
{
    std::vector<MovieTrackSegmentView*> selected;
    for (MovieTrackSegmentView* segment : segments_)
        if (segment->isSelected()) selected.push_back(segment);
    if (selected.empty()) return;
    // Each has left the row (it is neither painted nor hit) when the row hears of it; the list
    // lets them go after.
    takeOut(selected);
    for (MovieTrackSegmentView* segment : selected) didRemoveSegment(*segment);
    dropFromList(selected);
    segmentsDidChange();
}

void MovieTrackSegmentedView::removeAllSegments()
{
    if (segments_.empty()) return;
    // Both lists and the drag are emptied before any segment is detached, so a callback from a
    // closing popover finds an empty row. didRemoveSegment is not called on this path.
    const std::vector<MovieTrackSegmentView*> released = std::exchange(segments_, {});
    stack_.clear();
    drag_.reset();
    letGo(released);
    segmentsDidChange();
}

// ---------------------------------------------------------------- selection

void MovieTrackSegmentedView::select(MovieTrackSegmentView& segment)
{
    // Leaves exactly one segment selected. The delegate is not told here; callers follow up with
    // informDelegateOfSelection where it should hear.
    for (MovieTrackSegmentView* other : segments_) other->setSelected(false);
    segment.setSelected(true);
}

void MovieTrackSegmentedView::deselect(MovieTrackSegmentView& segment) { segment.setSelected(false); }

void MovieTrackSegmentedView::deselectAll()
{
    for (MovieTrackSegmentView* segment : segments_) segment->setSelected(false);
}

// Null when the row has no delegate, or one without the segment interface; callers test for it.
MovieTrackSegmentedViewDelegate* MovieTrackSegmentedView::segmentedDelegate() const
{
    return dynamic_cast<MovieTrackSegmentedViewDelegate*>(delegate);
}

void MovieTrackSegmentedView::informDelegateOfSelection(MovieTrackSegmentView&)
{
    if (MovieTrackSegmentedViewDelegate* told = segmentedDelegate()) told->trackViewDidSelectSegment(*this);
}

MovieTrackSegmentView* MovieTrackSegmentedView::segment(const QPointF& point) const
{
    // Runs from the top of the stack down, so where segments overlap the one painted last is hit.
    // One whose delegate was cleared, as detach does, is passed over.
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
        if ((*it)->delegate() && QRectF((*it)->geometry()).contains(point)) return *it;
    return nullptr;
}

MovieTrackSegmentView* MovieTrackSegmentedView::gearAt(const QPointF& point) const
{
    // Only the topmost segment at the point counts: a gear covered by another segment cannot be
    // pressed.
    MovieTrackSegmentView* found = segment(point);
    if (!found || !found->hasSettingsButton()) return nullptr;
    const QRectF gear = found->settingsButtonRect().translated(found->geometry().topLeft());
    return gear.contains(point) ? found : nullptr;
}

bool MovieTrackSegmentedView::fitsAt(RationalTime minimumDuration, const QPointF& point) const
{
    return pointsPerSecond() > 0 && canInsert(minimumDuration, point).has_value();
}

SegmentRules::Room MovieTrackSegmentedView::spaceAround(const MovieTrackSegmentView& segment) const
{
    std::vector<QRectF> others;
    // The segment itself is left out by its id, or it would block its own movement.
    for (const MovieTrackSegmentView* other : segments_)
        if (other->id != segment.id) others.push_back(segmentFrame(*other));
    return SegmentRules::spaceAround(segmentFrame(segment), others);
}

// Ignores the other segments: a box from 100 to 150 in a row 400 wide has 100 before it and 250
// after.
SegmentRules::Room MovieTrackSegmentedView::roomToRowEnds(const MovieTrackSegmentView& segment) const
{
    const QRectF box = segmentFrame(segment);
    return {box.left(), width() - box.right()};
}

// ---------------------------------------------------------------- the mouse

void MovieTrackSegmentedView::mousePressEvent(QMouseEvent* event)
{
    draggingOccurs_ = false;
    doubleClicked_ = false;
    drag_.reset();
    // The gear is a button: it takes the click, and neither selects nor drags.
    pressedGear_ = event->button() == Qt::LeftButton ? gearAt(event->position()) : nullptr;
    if (pressedGear_) return event->accept();
    MovieTrackSegmentView* pressed = event->button() == Qt::LeftButton ? segment(event->position()) : nullptr;
    if (!pressed) return MovieTrackView::mousePressEvent(event);
    // Only noted for now: the drag starts with the first move, so a press and release without one
    // remains a click.
    drag_ = Drag{pressed, event->position(), {}, false};
    event->accept();
}

void MovieTrackSegmentedView::beginDrag(MovieTrackSegmentView& segment)
{
    // hitPart works in the segment's own coordinates; the part it finds, an edge or the inside, is
    // fixed here for the whole drag.
    const QPointF inSegment = drag_->pressPoint - QPointF(segment.geometry().topLeft());
    // The edge that is not dragged stays exactly where the segment's times put it.
    drag_->start = SegmentRules::DragStart{segment.hitPart(inSegment), segmentFrame(segment), spaceAround(segment),
                                           double(width()), segment.segmentValues()->minimumDuration.seconds()};
    drag_->started = true;
    select(segment);
    informDelegateOfSelection(segment);
}

void MovieTrackSegmentedView::mouseMoveEvent(QMouseEvent* event)
{
    const bool leftHeld = event->buttons() & Qt::LeftButton;
    // With the button held, the first segment the pointer is over is dragged: the one the button
    // went down on, or one it came to from empty room, from where it came. One drag per press.
    if (leftHeld && !drag_ && !pressedGear_ && !draggingOccurs_)
        if (MovieTrackSegmentView* met = segment(event->position())) drag_ = Drag{met, event->position(), {}, false};
    // The segment may have been deleted since the press, so it is tested again before use.
    if (!drag_ || !leftHeld || !drag_->segment) return MovieTrackView::mouseMoveEvent(event);
    if (!drag_->started) beginDrag(*drag_->segment);
    // Selecting may have ended the drag (the segment went).
    if (drag_ && drag_->segment) dragTo(event->position().x());
    event->accept();
}

void MovieTrackSegmentedView::dragTo(double x)
{
    MovieTrackSegmentView& segment = *drag_->segment;
    MovieTrackSegmentValues& values = *segment.segmentValues();
    // The distance is taken from the press point, not from the last move, so rounding does not add
    // up. A press at x = 100 with the pointer now at 130 gives 30, whatever came between.
    const auto times = SegmentRules::dragStep(drag_->start, x - drag_->pressPoint.x(), pointsPerSecond(),
                                              {values.startTime, values.duration});
    // Set even when the step changes nothing, so the release after it is not taken for a click.
    draggingOccurs_ = true;
    if (!times) return;
    values.startTime = times->startTime;
    values.duration = times->duration;
    placeSegment(segment);
    // Runs at each step that gives new times, so listeners follow the drag live and not just at
    // its end.
    segmentsDidChange();
}

void MovieTrackSegmentedView::mouseReleaseEvent(QMouseEvent* event)
{
    // The field is cleared before the gear acts. As with a button, the release must be over the
    // same gear as the press; elsewhere the click is dropped, and the selection stays as it is.
    if (const QPointer<MovieTrackSegmentView> gear = std::exchange(pressedGear_, nullptr)) {
        if (event->button() == Qt::LeftButton && gearAt(event->position()) == gear) gear->pressSettingsButton();
        return event->accept();
    }
    // Read before the drag is reset. After a drag or a double click the release must not toggle
    // the selection, so it goes to the base class.
    const bool dragged = draggingOccurs_ || (drag_ && drag_->started);
    drag_.reset();
    if (event->button() != Qt::LeftButton || dragged || doubleClicked_) return MovieTrackView::mouseReleaseEvent(event);
    if (MovieTrackSegmentView* clicked = segment(event->position())) {
        // A click toggles: a selected segment is deselected without telling the delegate, another
        // becomes the only selected one. A click on empty room clears the selection and reports
        // that.
        if (clicked->isSelected()) {
            deselect(*clicked);
        } else {
            select(*clicked);
            informDelegateOfSelection(*clicked);
        }
    } else {
        deselectAll();
        if (MovieTrackSegmentedViewDelegate* told = segmentedDelegate()) told->trackViewDidClearSelection(*this);
    }
    event->accept();
}

void MovieTrackSegmentedView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click changes nothing: its release is no click, and it starts no drag. (Qt's own
    // handling would take it for a press of the row, which a release then turns into a click.)
    draggingOccurs_ = false;
    // Holds until the next press, so the release that ends the double click is recognised.
    doubleClicked_ = true;
    drag_.reset();
    event->setAccepted(event->button() == Qt::LeftButton && segment(event->position()));
}

// No menu here; contextMenuEvent then leaves the event to the base class.
std::unique_ptr<QMenu> MovieTrackSegmentedView::menuForEvent(const QPoint&) { return nullptr; }

// The item is added in either case; without room it is disabled, and its tooltip tells how many
// seconds are needed.
QAction* MovieTrackSegmentedView::addSegmentItem(QMenu& menu, const QString& title, RationalTime minimumDuration,
                                                 const QPoint& point) const
{
    QAction* action = menu.addAction(title);
    if (fitsAt(minimumDuration, QPointF(point))) return action;
    action->setEnabled(false);
    action->setToolTip(tr("Needs %1 s of free room here").arg(QString::number(minimumDuration.seconds(), 'f', 1)));
    // A QMenu does not show its actions' tooltips unless told to.
    menu.setToolTipsVisible(true);
    return action;
}

void MovieTrackSegmentedView::contextMenuEvent(QContextMenuEvent* event)
{
    std::unique_ptr<QMenu> menu = menuForEvent(event->pos());
    if (!menu) return MovieTrackView::contextMenuEvent(event);
    // exec returns once the menu has closed, so the menu lives through the chosen action and is
    // deleted at the end of this method.
    menu->exec(event->globalPos());
    event->accept();
}

} // namespace corvane
