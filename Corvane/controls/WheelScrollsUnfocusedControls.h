#pragma once

#include <QObject>
#include <QPointer>

class QAbstractScrollArea;
class QWheelEvent;
class QWidget;

namespace corvane {

// In a scroll area of controls, a value control (a slider, a dial, a pop-up, a spin box) takes the
// mouse wheel only while it has the focus; otherwise the wheel scrolls the area. A user scrolling
// a long column of settings would else change whatever value passes under the pointer.
//
// The wheel is looked at as it reaches the area's window, before Qt gives a pop-up the focus for
// it. Made as the area's child: it goes with the area.
class WheelScrollsUnfocusedControls : public QObject {
    Q_OBJECT

public:
    explicit WheelScrollsUnfocusedControls(QAbstractScrollArea& area);

    // The control of the area that a wheel over `target` would change, or none.
    QWidget* valueControlAt(QWidget* target) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scrollArea(const QWheelEvent& wheel, const QWidget& window);

    QPointer<QAbstractScrollArea> area_;
};

} // namespace corvane
