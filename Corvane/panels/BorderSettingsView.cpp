/*
 * Lets a popover edit a corner radius, a width and a colour without knowing whose border they
 * belong to. The opener fills keyPaths, and binding walks that map to connect each control to the
 * key given for it. The map has to be filled before binding, which reads it once.
 */
#include "Corvane/panels/BorderSettingsView.h"

#include "Corvane/controls/ValueBinding.h"

namespace corvane {
namespace {

const QString borderValueBinding = QStringLiteral("value");

} // namespace

void BorderSettingsView::setupViews()
{
    SettingsBaseView::setupViews();
    setHasTitle(false);

    cornerRadiusStackView = makeRow<SliderStackView>(QStringLiteral("Corner:"));
    cornerRadiusStackView->configure(0, cornerRadiusRange.minimum, cornerRadiusRange.maximum);
    widthStackView = makeRow<SliderStackView>(QStringLiteral("Width:"));
    widthStackView->configure(0, borderWidthRange.minimum, borderWidthRange.maximum);
    colorStackView = makeRow<ColorStackView>(QStringLiteral("Color:"));

    addArrangedSubview(cornerRadiusStackView);
    addArrangedSubview(widthStackView);
    addArrangedSubview(colorStackView);
    alignTrailingAnchors({cornerRadiusStackView->label, widthStackView->label, colorStackView->label});
}

void BorderSettingsView::bindSettings()
{
    if (!settingsObject) return;
    // The map holds at most one key per setting. When the background panel maps width to
    // "backgroundBorderWidth", the width slider edits that key; a setting missing from the map is
    // never reached here.
    for (const auto& [setting, keyPath] : keyPaths) {
        switch (setting) {
        case BorderKeyPathString::cornerRadius:
            bindFollowingValue(*cornerRadiusStackView->slider, borderValueBinding, *settingsObject, keyPath);
            break;
        case BorderKeyPathString::width:
            bindFollowingValue(*widthStackView->slider, borderValueBinding, *settingsObject, keyPath);
            break;
        case BorderKeyPathString::color:
            bindFollowingValue(*colorStackView->colorWell, borderValueBinding, *settingsObject, keyPath);
            break;
        }
    }
}

void BorderSettingsView::unbindSettings()
{
    // Unbinds all three controls without looking at keyPaths, so it still works if the map was
    // changed after binding.
    unbindAll({cornerRadiusStackView->slider, widthStackView->slider, colorStackView->colorWell});
}

} // namespace corvane
