#pragma once

#include "Corvane/panels/LabeledStackView.h"
#include "Corvane/panels/SettingsBaseView.h"

#include <QMetaObject>
#include <QStringListModel>

#include <vector>

namespace corvane {

// The "Text options" panel of a code snapshot: font, font size, padding around the text, theme
// and language. The three pop-ups list AppData's shared name lists, follow them while bound, and
// store the chosen name as it stands.
class TextSettingsView : public SettingsBaseView {
    Q_OBJECT

public:
    PopUpStackView* fontNamePopUpView = nullptr;
    SliderStackView* fontSizeSliderView = nullptr;
    SliderStackView* paddingSliderView = nullptr;
    PopUpStackView* themePopUpView = nullptr;
    PopUpStackView* languagePopUpView = nullptr;

    void setupViews() override;
    void bindSettings() override;
    void unbindSettings() override;

protected:
    friend class SettingsBaseView;
    TextSettingsView() = default;

private:
    // Lists the model's names in the pop-up, now and after each change of the model, and keeps
    // showing the bound choice.
    void bindContent(PopUpButton& popUp, QStringListModel& names);

    std::vector<QMetaObject::Connection> contentConnections_;
};

} // namespace corvane
