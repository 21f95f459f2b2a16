#pragma once

#include "Corvane/settings/ControlSize.h"

#include <QAbstractButton>

namespace corvane {

// An on/off switch: a rounded track with a knob, on to the right. Its state is bound under
// "value"; a state set from code is never reported as the user's.
class SwitchButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(bool value READ isChecked WRITE setValue)

public:
    explicit SwitchButton(QWidget* parent = nullptr);

    void setValue(bool on);
    QSize sizeHint() const override;

    // Small unless told otherwise: the size that every switch of the program has.
    ControlSize controlSize() const { return controlSize_; }
    void setControlSize(ControlSize size);

signals:
    // The user turned the switch.
    void valueEdited(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ControlSize controlSize_ = ControlSize::small;
};

} // namespace corvane
