/*
 * Edits where a movie's key overlay sits, its padding, its scale and its theme. Unlike the border
 * and font panels it has no map to fill: its four setting keys are fixed, so an opener only has to
 * make it and show it. Setup fills the pop-ups before binding connects them to the stored values.
 */
#include "Corvane/panels/HotKeysSettingsView.h"

#include "Corvane/panels/ValueTransformers.h"

namespace corvane {
namespace {

std::vector<Position> allHotKeyPositions()
{
    std::vector<Position> positions;
    // Casts each index from 0 up to the number of texts minus one, so three texts would give the
    // values 0, 1 and 2. This holds only while the enum's values start at 0 without gaps and have
    // one text each.
    for (std::size_t index = 0; index < EnumTexts<Position>::texts.size(); ++index)
        positions.push_back(static_cast<Position>(index));
    return positions;
}

} // namespace

void HotKeysSettingsView::setupViews()
{
    SettingsBaseView::setupViews();
    setHasTitle(false);

    positionPopUpView = makeRow<PopUpStackView>(localized("Position"));
    setPositionItems(*positionPopUpView->popUp, allHotKeyPositions());
    paddingSliderView = makeRow<SliderStackView>(localized("Padding"));
    paddingSliderView->configure(0.01, 0, 0.5);
    scaleSliderView = makeRow<SliderStackView>(localized("Scale"));
    // The scale stops at 0.05 and so cannot reach zero, while the padding above can; both end at
    // 0.5.
    scaleSliderView->configure(0.1, 0.05, 0.5);
    themePopUpView = makeRow<PopUpStackView>(localized("Key Theme"));
    PopUpButton& themes = *themePopUpView->popUp;
    themes.clear();
    // The item shows the title and carries the raw text as its value.
    for (const QString& theme : LocalizableEnum<HotKeyAttributes::KeyTheme>::rawValues())
        themes.addItem(LocalizableEnum<HotKeyAttributes::KeyTheme>::title(theme), theme);

    alignTrailingAnchors(
        {positionPopUpView->label, paddingSliderView->label, scaleSliderView->label, themePopUpView->label});
    // The casts give the braced list a single element type; without them the differing row
    // pointers would not compile here.
    for (QWidget* row : {static_cast<QWidget*>(positionPopUpView), static_cast<QWidget*>(paddingSliderView),
                         static_cast<QWidget*>(scaleSliderView), static_cast<QWidget*>(themePopUpView)})
        addArrangedSubview(row);
}

void HotKeysSettingsView::bindSettings()
{
    if (!settingsObject) return;
    SettingsObject& settings = *settingsObject;
    bindFollowingValue(*positionPopUpView->popUp, QStringLiteral("selectedValue"), settings,
                       QStringLiteral("hotKeysPosition"), PositionTransformer());
    bindFollowingValue(*paddingSliderView->slider, QStringLiteral("value"), settings, QStringLiteral("hotKeysPadding"));
    bindFollowingValue(*scaleSliderView->slider, QStringLiteral("value"), settings, QStringLiteral("hotKeysScale"));
    bindFollowingValue(*themePopUpView->popUp, QStringLiteral("selectedValue"), settings, QStringLiteral("hotKeysTheme"),
                       KeyThemeTransformer());
}

void HotKeysSettingsView::unbindSettings()
{
    unbindAll({positionPopUpView->popUp, paddingSliderView->slider, scaleSliderView->slider, themePopUpView->popUp});
}

} // namespace corvane
