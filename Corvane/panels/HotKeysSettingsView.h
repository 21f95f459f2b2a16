#pragma once

#include "Corvane/panels/LabeledStackView.h"
#include "Corvane/panels/SettingsBaseView.h"

namespace corvane {

// The key overlay of a movie (where the keys pressed show, their padding, scale and key-cap
// theme), shown without a title in a popover of the movie panel.
class HotKeysSettingsView : public SettingsBaseView {
    Q_OBJECT

public:
    PopUpStackView* positionPopUpView = nullptr;
    SliderStackView* paddingSliderView = nullptr;
    SliderStackView* scaleSliderView = nullptr;
    PopUpStackView* themePopUpView = nullptr;

    void setupViews() override;
    void bindSettings() override;
    void unbindSettings() override;

protected:
    friend class SettingsBaseView;
    HotKeysSettingsView() = default;
};

} // namespace corvane
