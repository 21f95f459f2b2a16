#pragma once

#include "Corvane/settings/ControlSize.h"

#include <QSlider>

namespace corvane {

// A slider over real values: a plain slider moves in whole steps, so a range such as 0.05...0.5
// is mapped onto a fine grid of steps and back. Its value is bound under "value"; a value from
// code shows (clamped into the range) and is never reported as the user's.
class ValueSlider : public QSlider {
    Q_OBJECT
    Q_PROPERTY(double value READ doubleValue WRITE setDoubleValue)

public:
    static constexpr int stepCount = 10000;

    explicit ValueSlider(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    // Keeps the value, clamped into the new range.
    void setRange(double minimum, double maximum);

    double doubleValue() const { return value_; }
    void setDoubleValue(double value);

    ControlSize controlSize() const { return controlSize_; }
    void setControlSize(ControlSize size);

signals:
    // The user moved the slider (with the mouse, the wheel or the keys).
    void valueEdited(double value);

private:
    void showValue();
    double valueForStep(int step) const;

    double minimum_ = 0;
    double maximum_ = 1;
    double value_ = 0;
    bool showing_ = false;
    ControlSize controlSize_ = ControlSize::regular;
};

} // namespace corvane
