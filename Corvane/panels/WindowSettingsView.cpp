/*
 * Builds three rows below the title switch and binds all four controls to the window keys of the
 * settings object. setupViews creates the rows that binding and unbinding then use, so it has to
 * run first.
 */
#include "Corvane/panels/WindowSettingsView.h"

#include "Corvane/controls/ValueBinding.h"

namespace corvane {

void WindowSettingsView::setupViews()
{
    SettingsBaseView::setupViews();
    titleView->setText(QStringLiteral("Window"));
    hasTitleSwitch = true;
    titleSwitch->show();

    drawButtonSwitchView = makeRow<SwitchStackView>(QStringLiteral("Buttons"));
    colorStackView = makeRow<ColorStackView>(QStringLiteral("Color:"));
    useThemeColorStackView = makeRow<SwitchStackView>(QStringLiteral("Theme color"));
    addArrangedSubview(drawButtonSwitchView);
    addArrangedSubview(colorStackView);
    addArrangedSubview(useThemeColorStackView);
    alignTrailingAnchors({drawButtonSwitchView->label, colorStackView->label, useThemeColorStackView->label});
}

void WindowSettingsView::bindSettings()
{
    if (!settingsObject) return;
    // The two switches, the title switch and the colour well all bind under this same name.
    const QString value = QStringLiteral("value");
    bindFollowingValue(*titleSwitch, value, *settingsObject, QStringLiteral("drawWindow"));
    bindFollowingValue(*drawButtonSwitchView->switchButton, value, *settingsObject, QStringLiteral("windowDrawButtons"));
    // The colour stays editable while the theme's is used, ready for when it is not.
    bindFollowingValue(*colorStackView->colorWell, value, *settingsObject, QStringLiteral("windowColor"));
    bindFollowingValue(*useThemeColorStackView->switchButton, value, *settingsObject,
                       QStringLiteral("windowUsesThemeColor"));
}

void WindowSettingsView::unbindSettings()
{
    // Keep this list in step with bindSettings: a control bound there but left out here would stay
    // tied to the settings object after unbinding.
    unbindAll({titleSwitch, drawButtonSwitchView->switchButton, colorStackView->colorWell,
               useThemeColorStackView->switchButton});
}

} // namespace corvane
