/*
 * Builds the logo rows and ties each control to one key of the settings object. setupViews()
 * creates the rows that bindSettings() and unbindSettings() dereference, so it has to run before
 * both. A binding is removed by the name it was made under, so those two methods have to change
 * together.
 */
#include "Corvane/panels/LogoSettings.h"

#include "Corvane/controls/ValueBinding.h"

namespace corvane {
namespace {

const QString logoValueBinding = QStringLiteral("value");
const QString logoTagBinding = QStringLiteral("selectedTag");

} // namespace

void LogoSettings::setupViews()
{
    SettingsBaseView::setupViews();
    titleView->setText(QStringLiteral("Logo"));
    hasTitleSwitch = true;
    titleSwitch->show();

    // The empty label is hidden, so the picture starts the row; the row is therefore left out of
    // the label alignment below.
    imageStackView = makeRow<ImageStackView>(QString());
    imageStackView->imageView->setEditable(true);
    paddingSliderView = makeRow<SliderStackView>(QStringLiteral("Padding:"));
    paddingSliderView->configure(0, 0, 60);
    positionPopUpView = makeRow<PopUpStackView>(QStringLiteral("Position"));
    scaleSliderView = makeRow<SliderStackView>(QStringLiteral("Scale:"));
    scaleSliderView->configure(1, 0.5, 5);

    addArrangedSubview(imageStackView);
    addArrangedSubview(paddingSliderView);
    addArrangedSubview(positionPopUpView);
    addArrangedSubview(scaleSliderView);
    alignTrailingAnchors({paddingSliderView->label, positionPopUpView->label, scaleSliderView->label});
}

void LogoSettings::bindSettings()
{
    // Emptied before the check, so that binding again does not list the positions twice.
    positionPopUpView->popUp->clear();
    if (!settingsObject) return;
    bindFollowingValue(*titleSwitch, logoValueBinding, *settingsObject, QStringLiteral("drawLogo"));
    bindFollowingValue(*imageStackView->imageView, logoValueBinding, *settingsObject, QStringLiteral("logoImage"));
    bindFollowingValue(*paddingSliderView->slider, logoValueBinding, *settingsObject, QStringLiteral("logoPadding"));
    // The items come before the binding, so that the stored index has an item to select.
    addPositionItems();
    bindFollowingValue(*positionPopUpView->popUp, logoTagBinding, *settingsObject, QStringLiteral("logoPosition"));
    bindFollowingValue(*scaleSliderView->slider, logoValueBinding, *settingsObject, QStringLiteral("logoScale"));
}

void LogoSettings::addPositionItems()
{
    // Tags count from 0 in the order of allCases(), so the third position has tag 2. Reordering
    // the cases would change what an already stored index means.
    int tag = 0;
    for (const Position position : allCases<Position>()) {
        const std::string_view raw = toText(position);
        positionPopUpView->popUp->addItem(localized(QString::fromUtf8(raw.data(), raw.size())), {}, tag++);
    }
}

void LogoSettings::unbindSettings()
{
    unbindValue(*titleSwitch, logoValueBinding);
    unbindValue(*imageStackView->imageView, logoValueBinding);
    unbindValue(*paddingSliderView->slider, logoValueBinding);
    unbindValue(*scaleSliderView->slider, logoValueBinding);
    unbindValue(*positionPopUpView->popUp, logoTagBinding);
}

} // namespace corvane
