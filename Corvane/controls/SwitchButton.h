#pragma once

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

signals:
    // The user turned the switch.
    void valueEdited(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace corvane
