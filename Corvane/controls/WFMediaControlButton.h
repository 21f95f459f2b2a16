#pragma once

#include <QPushButton>

namespace corvane {

// The play and pause button of the movie controls. Its state follows the player's rate, which it
// takes through its "playerRate" binding: on (showing Pause) while the rate is above 0, else off
// (showing Play). A click changes nothing by itself: it asks for playback, and the state follows
// once the rate does.
class WFMediaControlButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(float playerRate READ playerRate WRITE setPlayerRate NOTIFY playerRateChanged)

public:
    explicit WFMediaControlButton(QWidget* parent = nullptr);

    float playerRate() const { return playerRate_; }
    void setPlayerRate(float rate);

signals:
    void playerRateChanged(float rate);

protected:
    // The state is the rate's, never the click's.
    void nextCheckState() override;

private:
    void applyRate();

    float playerRate_ = 0;
};

} // namespace corvane
