#pragma once

#include "Corvane/panels/LabeledStackView.h"
#include "Corvane/panels/SettingsBaseView.h"

namespace corvane {

// The "Logo" panel: whether a logo is drawn (the title switch), the picture, its padding, its
// place among the nine positions and its scale. The position is stored as the index of the case
// in Position's declaration order, which is also each item's tag.
class LogoSettings : public SettingsBaseView {
    Q_OBJECT

public:
    ImageStackView* imageStackView = nullptr;
    SliderStackView* paddingSliderView = nullptr;
    PopUpStackView* positionPopUpView = nullptr;
    SliderStackView* scaleSliderView = nullptr;

    void setupViews() override;
    // Also rebuilds the position menu, which stays empty without a settings object.
    void bindSettings() override;
    void unbindSettings() override;

protected:
    friend class SettingsBaseView;
    LogoSettings() = default;

private:
    void addPositionItems();
};

} // namespace corvane
