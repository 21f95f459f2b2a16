#include "Corvane/controls/WFMediaControlButton.h"

#include <cmath>

namespace corvane {

WFMediaControlButton::WFMediaControlButton(QWidget* parent) : QPushButton(parent)
{
    setCheckable(true);
    applyRate();
}

void WFMediaControlButton::setPlayerRate(float rate)
{
    // A NaN never equals itself: it is no change from a NaN.
    const bool changed = rate != playerRate_ && !(std::isnan(rate) && std::isnan(playerRate_));
    playerRate_ = rate;
    applyRate();
    if (changed) emit playerRateChanged(rate);
}

void WFMediaControlButton::nextCheckState() { applyRate(); }

void WFMediaControlButton::applyRate()
{
    const bool playing = playerRate_ > 0;
    setChecked(playing);
    setText(playing ? tr("Pause") : tr("Play"));
}

} // namespace corvane
