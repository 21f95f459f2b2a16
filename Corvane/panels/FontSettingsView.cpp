/*
 * Offers the family, size and colour of one font, each row editing the key its opener chose in
 * keyPaths. Setup makes the rows, and binding then walks the map, which must be filled by that
 * time.
 */
#include "Corvane/panels/FontSettingsView.h"

#include "Corvane/controls/ValueBinding.h"

namespace corvane {

void FontSettingsView::setupViews()
{
    SettingsBaseView::setupViews();
    setHasTitle(false);

    namePopUpView = makeRow<PopUpStackView>(localized("Font"));
    setFontFamilyItems(*namePopUpView->popUp);
    namePopUpView->popUp->setShowsUnlistedValue(true);
    sizeStackView = makeRow<SliderStackView>(localized("Size"));
    // Sizes run from 8 to 400.
    sizeStackView->configure(8, 8, 400);
    colorStackView = makeRow<ColorStackView>(localized("Color"));

    addArrangedSubview(namePopUpView);
    addArrangedSubview(sizeStackView);
    addArrangedSubview(colorStackView);
    alignTrailingAnchors({namePopUpView->label, sizeStackView->label, colorStackView->label});
}

void FontSettingsView::bindSettings()
{
    if (!settingsObject) return;
    // Each row takes at most one key, and no transformer is used, so values pass between control
    // and setting unconverted.
    for (const auto& [row, keyPath] : keyPaths) {
        switch (row) {
        case FontKeyPathString::name:
            // The family name is the item's title.
            bindFollowingValue(*namePopUpView->popUp, QStringLiteral("selectedValue"), *settingsObject, keyPath);
            break;
        case FontKeyPathString::size:
            bindFollowingValue(*sizeStackView->slider, QStringLiteral("value"), *settingsObject, keyPath);
            break;
        case FontKeyPathString::color:
            bindFollowingValue(*colorStackView->colorWell, QStringLiteral("value"), *settingsObject, keyPath);
            break;
        }
    }
}

void FontSettingsView::unbindSettings()
{
    // Reaches into all three rows whatever keyPaths holds. AnnotationFontSettings inherits this,
    // so its setup must leave these rows and their controls in place.
    unbindAll({namePopUpView->popUp, colorStackView->colorWell, sizeStackView->slider});
}

} // namespace corvane
