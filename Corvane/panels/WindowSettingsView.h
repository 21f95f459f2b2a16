#pragma once

#include "Corvane/panels/LabeledStackView.h"
#include "Corvane/panels/SettingsBaseView.h"

namespace corvane {

// The "Window" panel: whether the snapshot is framed by a window (the title switch), with or
// without its buttons, in a chosen colour or in the code theme's.
class WindowSettingsView : public SettingsBaseView {
    Q_OBJECT

public:
    SwitchStackView* drawButtonSwitchView = nullptr;
    ColorStackView* colorStackView = nullptr;
    SwitchStackView* useThemeColorStackView = nullptr;

    void setupViews() override;
    void bindSettings() override;
    void unbindSettings() override;

protected:
    friend class SettingsBaseView;
    WindowSettingsView() = default;
};

} // namespace corvane
