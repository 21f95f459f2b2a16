#pragma once

#include "Corvane/controls/Knob.h"
#include "Corvane/controls/KnobsViewDelegate.h"

#include <QDrag>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace corvane {

// The row of knobs under the gradient strip, one knob per stop. A press on a knob and a release
// without moving selects it (and opens the colour panel on its colour) or deselects it; dragging
// moves it along the row; a double-click removes it; dragging it more than 20 points away from the
// row and letting go removes it too. The row always keeps at least two knobs.
class KnobsView : public QWidget {
    Q_OBJECT

public:
    static constexpr double rowHeight = 15;
    // How far outside the row the pointer must go before the knob is dragged out.
    static constexpr double dragOutMargin = 20;
    // The fewest knobs a double-click or a drag-out leaves.
    static constexpr std::size_t minimumKnobCount = 2;

    explicit KnobsView(QWidget* parent = nullptr);

    // The editor that contains the row; not owned.
    KnobsViewDelegate* delegate = nullptr;

    // The knobs in the order they were added.
    const std::vector<Knob*>& knobs() const { return knobs_; }
    Knob* selectedKnob() const { return selectedKnob_; }

    // The press in progress: the knob under it, where it hit the knob, and whether it moved it.
    Knob* currentKnob() const { return currentKnob_; }
    QPointF currentKnobOffset() const { return currentKnobOffset_; }
    bool currentKnobWasMoved() const { return currentKnobWasMoved_; }
    bool isDraggingOut() const { return draggingOut_; }

    // A new unselected knob at the end of the list.
    Knob* addKnob(const RgbaColor& color, double offset);
    // Removes and deletes the knob; the selection loses it.
    void removeKnob(Knob* knob);
    void removeAllKnobs();

    // Runs the drag of a knob out of the row and gives the point on the screen where it ended.
    // By default the desktop's drag and drop, ended where the pointer is.
    std::function<QPoint(QDrag& drag)> runDrag;
    // Where a drag-out ended, on the screen: far enough from the row, the knob is removed.
    void draggingSessionEnded(QPoint screenPoint);

    QSize sizeHint() const override { return {0, int(rowHeight)}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF knobFrame(const Knob& knob) const;
    void layoutKnobs();
    Knob* knobAt(QPointF point) const;
    void press(QPointF point, int clickCount);
    void moveCurrentKnob(QPointF point);
    void startDraggingOut();
    void endPress();
    void selectKnob(Knob* knob);
    bool isFarOutside(QPointF point) const;

    std::vector<Knob*> knobs_;
    QPointer<Knob> currentKnob_;
    QPointF currentKnobOffset_;
    bool currentKnobWasMoved_ = false;
    QPointer<Knob> selectedKnob_;
    bool draggingOut_ = false;
};

} // namespace corvane
