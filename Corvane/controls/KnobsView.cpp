/*
 * Runs the row of gradient stops, whose knobs can be selected, slid along the row, dragged off it
 * or double-clicked away. A left press on a knob records it and the grab point; later moves slide
 * it or start a drag out, and a release without any move toggles its selection. endPress() clears
 * this state before each new press, on release and after a drag out. The delegate hears of the
 * user's moves, removals and colour changes, but not of knobs added or removed through the public
 * calls.
 */
#include "Corvane/controls/KnobsView.h"

#include "Corvane/controls/ColorPanel.h"
#include "platform/graphics/QtColor.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// A puff of smoke where a knob was dropped off the row, fading out quickly.
class Poof : public QWidget {
public:
    static constexpr int size = 50;

    // The window has no parent and nobody keeps a pointer to it: the end of the fade closes it,
    // and closing deletes it together with the animation, its child.
    explicit Poof(QPoint centre) : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_DeleteOnClose);
        setGeometry(centre.x() - size / 2, centre.y() - size / 2, size, size);
        auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
        fade->setDuration(250);
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        connect(fade, &QPropertyAnimation::finished, this, &QWidget::close);
        show();
        fade->start();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(235, 235, 235, 220));
        for (const QRectF puff : {QRectF(4, 14, 24, 24), QRectF(18, 6, 26, 26), QRectF(20, 20, 24, 24)})
            painter.drawEllipse(puff);
    }
};

QPoint dragEndedAtPointer(QDrag& drag)
{
    // exec() returns only when the drag is over, so the pointer then stands where the knob was let
    // go.
    drag.exec(Qt::MoveAction);
    return QCursor::pos();
}

} // namespace

KnobsView::KnobsView(QWidget* parent) : QWidget(parent), runDrag(dragEndedAtPointer)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(tr("Gradient Stops"));
}

Knob* KnobsView::addKnob(const RgbaColor& color, double offset)
{
    auto* knob = new Knob(this);
    knob->setColor(color);
    knob->offset = offset;
    knobs_.push_back(knob);
    knob->show();
    layoutKnobs();
    return knob;
}

void KnobsView::removeKnob(Knob* knob)
{
    const auto found = std::find(knobs_.begin(), knobs_.end(), knob);
    // A knob that is not in this row is left alone and not deleted.
    if (found == knobs_.end()) return;
    knobs_.erase(found);
    delete knob;
}

void KnobsView::removeAllKnobs()
{
    // The list is emptied before the first delete, so knobs_ never holds a pointer to a deleted
    // knob here.
    for (Knob* knob : std::exchange(knobs_, {})) delete knob;
    layoutKnobs();
}

void KnobsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutKnobs();
}

// The knob's centre sits at its offset along the row.
QRectF KnobsView::knobFrame(const Knob& knob) const
{
    // In a row 200 wide, offset 0.25 puts the left edge at 50 - 7.5 = 42.5. At offsets 0 and 1
    // half the knob lies beyond the row's end.
    return {width() * knob.offset - Knob::size / 2, 0, Knob::size, Knob::size};
}

void KnobsView::layoutKnobs()
{
    for (Knob* knob : knobs_) {
        const QRectF frame = knobFrame(*knob);
        // Floor rounds down on both sides of zero: offset 0 gives -7.5 and so -8, where a plain
        // cast would give -7.
        knob->setGeometry(int(std::floor(frame.x())), 0, int(Knob::size), int(Knob::size));
        knob->setAccessibleName(tr("Stop at %1%").arg(std::lround(knob->offset * 100)));
    }
}

// The first knob added wins where knobs overlap.
Knob* KnobsView::knobAt(QPointF point) const
{
    for (Knob* knob : knobs_)
        if (knobFrame(*knob).contains(point)) return knob;
    return nullptr;
}

bool KnobsView::isFarOutside(QPointF point) const
{
    const double margin = dragOutMargin;
    return !QRectF(rect()).adjusted(-margin, -margin, margin, margin).contains(point);
}

void KnobsView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) press(event->position(), 1);
}

void KnobsView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) press(event->position(), 2);
}

// Every press starts afresh: a press left over by a drag that ended elsewhere never carries on.
void KnobsView::press(QPointF point, int clickCount)
{
    endPress();
    if (Knob* knob = knobAt(point)) {
        if (clickCount == 1) {
            currentKnob_ = knob;
            // Where the knob was grabbed, measured from its corner, so that it does not jump under
            // the pointer when it starts to move.
            currentKnobOffset_ = point - knobFrame(*knob).topLeft();
        } else if (clickCount == 2 && delegate && knobs_.size() > minimumKnobCount) {
            removeKnob(knob);
            delegate->knobRemoved();
        }
    }
    // Only a single press on a knob sets currentKnob_, so a press on the bare row or a
    // double-click clears the selection.
    if (!currentKnob_) selectKnob(nullptr);
}

void KnobsView::mouseMoveEvent(QMouseEvent* event)
{
    if (!currentKnob_ || !(event->buttons() & Qt::LeftButton)) return;
    const QPointF p = event->position();
    // With no knob to spare, a pointer far outside still slides the knob, which stops at the row's
    // end.
    if (isFarOutside(p) && knobs_.size() > minimumKnobCount) {
        // Events can still arrive while the drag runs its own loop; the flag stops them from
        // starting a second one.
        if (!draggingOut_) startDraggingOut();
        return;
    }
    moveCurrentKnob(p);
}

// The knob follows the pointer, its centre kept within the row.
void KnobsView::moveCurrentKnob(QPointF point)
{
    const double half = Knob::size / 2;
    // Limits the left edge first, then derives the centre. In a row 200 wide with a grab at 5, a
    // pointer at 300 gives min(295, 192.5) + 7.5 = 200, so offset 1; a pointer at -30 gives -7.5 +
    // 7.5 = 0.
    const double left = std::max(point.x() - currentKnobOffset_.x(), -half);
    const double centre = std::min(left, width() - half) + half;
    currentKnob_->offset = width() > 0 ? centre / width() : 0;
    layoutKnobs();
    update();
    // Even the slightest move counts, and the release will then leave the selection as it is.
    currentKnobWasMoved_ = true;
    if (delegate) delegate->knobsDidChange();
}

void KnobsView::startDraggingOut()
{
    QDrag drag(this);
    // QDrag takes ownership of the data, hence the release().
    drag.setMimeData(Knob::mimeData().release());
    drag.setPixmap(currentKnob_->grab());
    drag.setHotSpot(currentKnobOffset_.toPoint());
    draggingOut_ = true;
    const QPoint end = runDrag(drag);
    draggingSessionEnded(end);
}

void KnobsView::draggingSessionEnded(QPoint screenPoint)
{
    // The conditions are tested again at the drop: a knob brought back within the margin stays, at
    // the offset it last had in the row.
    const bool removes = isFarOutside(mapFromGlobal(QPointF(screenPoint))) && currentKnob_
                         && knobs_.size() > minimumKnobCount;
    if (removes) {
        // Removed before the delegate is told, so that it finds the row without the knob.
        removeKnob(currentKnob_);
        if (delegate) delegate->knobsDidChange();
        new Poof(screenPoint);
    }
    draggingOut_ = false;
    // The release that ended the drag never reaches the row, so the press ends here.
    endPress();
}

void KnobsView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    // A plain click on the selected knob deselects it; on another knob it moves the selection
    // there.
    if (currentKnob_ && !currentKnobWasMoved_) selectKnob(currentKnob_ == selectedKnob_ ? nullptr : currentKnob_.data());
    endPress();
}

void KnobsView::endPress()
{
    currentKnob_ = nullptr;
    currentKnobOffset_ = {};
    currentKnobWasMoved_ = false;
}

// Selecting a knob opens the colour panel on it, reporting to the delegate.
void KnobsView::selectKnob(Knob* knob)
{
    if (!knob) {
        if (selectedKnob_) selectedKnob_->setIsSelected(false);
        selectedKnob_ = nullptr;
        return;
    }
    for (Knob* other : knobs_) other->setIsSelected(false);
    knob->setIsSelected(true);
    selectedKnob_ = knob;
    if (!delegate) return;
    QColorDialog& panel = ColorPanel::shared();
    ColorPanel::setTarget(this, {}); // showing the knob's colour is no change of it
    panel.setCurrentColor(toQColor(knob->color()));
    // The reporting handler goes in only after the colour is set. It looks at delegate anew each
    // time, since that may be cleared while the panel stays open.
    ColorPanel::setTarget(this, [this](QColorDialog& sender) {
        if (delegate) delegate->changeColor(&sender);
    });
    panel.show();
    panel.raise();
}

} // namespace corvane
