#pragma once

#include "Corvane/panels/SettingsBaseView.h"

#include <QPushButton>

#include <functional>

namespace corvane {

// A bare button bar under the panels: "Save settings", centred, 20 points narrower than the
// panel. What the button does belongs to its owner (the editor saves the settings as a preset).
class OptionsSettingsView : public SettingsBaseView {
    Q_OBJECT

public:
    QPushButton* saveSettingsButton = nullptr;
    // Set by the owner; without one the button does nothing.
    std::function<void(OptionsSettingsView&)> buttonClickHandler;

    void setupViews() override;
    void buttonClicked(QObject* sender);

protected:
    friend class SettingsBaseView;
    OptionsSettingsView() = default;
};

} // namespace corvane
