#include "Corvane/controls/WFMediaControlButton.h"

namespace corvane {

WFMediaControlButton::WFMediaControlButton(QWidget* parent) : QPushButton(parent)
{
    setCheckable(true);
    applyRate();
}

void WFMediaControlButton::setPlayerRate(float rate)
{
    playerRate_ = rate;
    applyRate();
}

void WFMediaControlButton::nextCheckState() { applyRate(); }

void WFMediaControlButton::applyRate()
{
    const bool playing = playerRate_ > 0;
    setChecked(playing);
    setText(playing ? tr("Pause") : tr("Play"));
}

} // namespace corvane
