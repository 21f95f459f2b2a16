#pragma once

#include "Corvane/panels/FontKeyPathString.h"
#include "Corvane/panels/LabeledStackView.h"
#include "Corvane/panels/SettingsBaseView.h"

#include <QString>

#include <map>

namespace corvane {

// One font (family, size, colour) as a popover sub-panel without a title. Its opener makes it,
// fills keyPaths with the keys its rows edit, and shows it with showPopover, which binds it to
// the opener's settings object. A row without a key path stays unbound.
class FontSettingsView : public SettingsBaseView {
    Q_OBJECT

public:
    PopUpStackView* namePopUpView = nullptr;
    SliderStackView* sizeStackView = nullptr;
    ColorStackView* colorStackView = nullptr;
    std::map<FontKeyPathString, QString> keyPaths;

    void setupViews() override;
    void bindSettings() override;
    void unbindSettings() override;

protected:
    friend class SettingsBaseView;
    FontSettingsView() = default;
};

} // namespace corvane
