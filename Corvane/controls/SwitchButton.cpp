/*
 * Paints a checkable button as a sliding switch and reports its turns. A change of the checked
 * state raises toggled, whose handler emits valueEdited first and then passes the state to the
 * binding. setValue takes the same path with signals blocked, so neither happens.
 */
#include "Corvane/controls/SwitchButton.h"

#include "Corvane/controls/ControlFont.h"
#include "Corvane/controls/ValueBinding.h"

#include <QPainter>
#include <QSignalBlocker>

namespace corvane {

SwitchButton::SwitchButton(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // Toggled rather than clicked: an assistive technology's toggle turns the switch without a
    // click, and must reach the settings as a click does. A state set from code blocks the signal.
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        emit valueEdited(on);
        propagateValue(*this, on, QStringLiteral("value"));
    });
}

void SwitchButton::setValue(bool on)
{
    // Blocks all signals of the switch until the function returns; the repaint does not depend on
    // them.
    const QSignalBlocker blocker(this);
    setChecked(on);
}

void SwitchButton::setControlSize(ControlSize size)
{
    controlSize_ = size;
    applyControlSizeVariant(*this, size);
    // sizeHint depends on the control size, so the layout must be told to ask again.
    updateGeometry();
}

QSize SwitchButton::sizeHint() const
{
    switch (controlSize_) {
    case ControlSize::regular:
    case ControlSize::large: return {38, 22};
    case ControlSize::small: return {30, 16};
    case ControlSize::mini: return {24, 13};
    }
    return {30, 16};
}

void SwitchButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the outline, which is drawn centred on the edge and would
    // otherwise be clipped.
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = track.height() / 2;
    const QPalette& colors = palette();
    painter.setPen(QPen(colors.color(QPalette::Mid), 1));
    painter.setBrush(isChecked() ? colors.color(QPalette::Highlight) : colors.color(QPalette::Button));
    if (!isEnabled()) painter.setOpacity(0.5);
    painter.drawRoundedRect(track, radius, radius);
    const double knob = track.height() - 2;
    // At 30 by 16 the track runs from 1 to 29 and is 14 high, so the knob is 12 wide and starts at
    // 16 when on, at 2 when off.
    const double x = isChecked() ? track.right() - knob - 1 : track.left() + 1;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 1, knob, knob));
}

} // namespace corvane
