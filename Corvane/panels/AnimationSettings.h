#pragma once

#include "Corvane/panels/LabeledStackView.h"
#include "Corvane/panels/SettingsBaseView.h"

namespace corvane {

// The duration and frame rate of an animated snapshot, in whole seconds and frames per second.
// It has no title text of its own.
class AnimationSettings : public SettingsBaseView {
    Q_OBJECT

public:
    LabeledSliderStackView* durationSliderStackView = nullptr;
    PopUpStackView* frameRatePopUpStackView = nullptr;

    void setupViews() override;
    // Fills the frame rates, then binds both rows; nothing without a settings object.
    void bindSettings() override;
    void unbindSettings() override;

protected:
    friend class SettingsBaseView;
    AnimationSettings() = default;
};

} // namespace corvane
