/*
 * Maps a real range onto whole slider steps and back. A user's move arrives through valueChanged,
 * becomes a real value, is announced and then pushed to the binding. Values from code go through
 * showValue, whose showing_ flag silences that same signal.
 */
#include "Corvane/controls/ValueSlider.h"

#include "Corvane/controls/ControlFont.h"
#include "Corvane/controls/ValueBinding.h"

#include <algorithm>
#include <cmath>

namespace corvane {

ValueSlider::ValueSlider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent)
{
    QSlider::setRange(0, stepCount);
    setSingleStep(stepCount / 100);
    setPageStep(stepCount / 10);
    connect(this, &QSlider::valueChanged, this, [this](int step) {
        if (showing_) return;
        value_ = valueForStep(step);
        emit valueEdited(value_);
        propagateValue(*this, value_, QStringLiteral("value"));
    });
}

void ValueSlider::setRange(double minimum, double maximum)
{
    minimum_ = minimum;
    // An inverted range collapses onto its minimum, since std::clamp requires ordered bounds.
    maximum_ = std::max(minimum, maximum);
    setDoubleValue(value_);
}

void ValueSlider::setControlSize(ControlSize size)
{
    controlSize_ = size;
    applyControlSizeVariant(*this, size);
}

void ValueSlider::setDoubleValue(double value)
{
    value_ = std::isfinite(value) ? std::clamp(value, minimum_, maximum_) : minimum_;
    showValue();
}

void ValueSlider::showValue()
{
    const double span = maximum_ - minimum_;
    // In the range 0.05 to 0.5, the value 0.275 lies halfway and gives step 5000. An empty range
    // gives step 0 and avoids a division by zero.
    const int step = span > 0 ? static_cast<int>(std::lround((value_ - minimum_) / span * stepCount)) : 0;
    showing_ = true;
    setValue(step);
    showing_ = false;
}

double ValueSlider::valueForStep(int step) const
{
    // Returns the exact maximum, free of rounding error.
    if (step >= stepCount) return maximum_;
    return minimum_ + (maximum_ - minimum_) * step / stepCount;
}

} // namespace corvane
