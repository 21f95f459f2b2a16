/*
 * Replaces the inherited colour row of the font settings with a pop-up of named colour swatches.
 * Font name and size are bound to the annotation, while the colour travels by hand: bindSettings
 * picks the matching item, and selectColor writes an edited choice back.
 */
#include "Corvane/panels/AnnotationFontSettings.h"

#include "Corvane/controls/ColorSwatch.h"
#include "Corvane/controls/ValueBinding.h"
#include "Corvane/settings/ColorHelpers.h"

#include <QIcon>
#include <QPixmap>

namespace corvane {

void AnnotationFontSettings::setupViews()
{
    FontSettingsView::setupViews();
    // Only hidden, not removed: the row still belongs to the base view.
    colorStackView->hide();

    colorPopupStackView = makeRow<PopUpStackView>(localized("Color"));
    colorPopupStackView->popUp->setIconSize(colorSwatchSize);
    fillColorMenu();
    connect(colorPopupStackView->popUp, &PopUpButton::selectionEdited, this, &AnnotationFontSettings::selectColor);
    addArrangedSubview(colorPopupStackView);
    alignTrailingAnchors({namePopUpView->label, sizeStackView->label, colorPopupStackView->label});
}

void AnnotationFontSettings::fillColorMenu()
{
    PopUpButton& popUp = *colorPopupStackView->popUp;
    popUp.clear();
    const CorvaneColorList colors = CorvaneColorList::makeDefault();
    for (const auto& [key, color] : colors.entries()) {
        // The colour travels as the item's data, which selectColor and bindSettings read back; the
        // key is just the visible text.
        popUp.addItem(key, QVariant::fromValue(color));
        // The item just appended is the last one: with three items in the menu its index is 2.
        popUp.setItemIcon(popUp.count() - 1, QIcon(QPixmap::fromImage(colorSwatch(color, ColorSwatchStyle::fill))));
    }
}

void AnnotationFontSettings::selectColor(int index)
{
    const QVariant chosen = colorPopupStackView->popUp->itemData(index);
    // Edits made while no annotation is set, or on an item that carries no colour, are ignored.
    if (!annotation || !chosen.canConvert<RgbaColor>()) return;
    annotation->setFontColor(chosen.value<RgbaColor>());
}

void AnnotationFontSettings::bindSettings()
{
    if (!annotation) return;
    bindFollowingValue(*namePopUpView->popUp, QStringLiteral("selectedValue"), *annotation, QStringLiteral("fontName"));
    bindFollowingValue(*sizeStackView->slider, QStringLiteral("value"), *annotation, QStringLiteral("fontSize"));

    PopUpButton& popUp = *colorPopupStackView->popUp;
    // A font colour that matches no item leaves the first one shown.
    int shown = 0;
    for (int item = 0; item < popUp.count(); ++item)
        if (popUp.itemData(item).value<RgbaColor>() == annotation->fontColor()) {
            shown = item;
            break;
        }
    popUp.setCurrentIndex(shown);
}

} // namespace corvane
