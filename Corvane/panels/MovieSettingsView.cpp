/*
 * Builds the video option rows, binds them to the settings and keeps the cursor size row in step
 * with what the settings allow. bindSettings() applies the current availability and follows its
 * changes through updateSettingsView() until unbindSettings() ends the connection. The key
 * overlay's popover is independent of the bindings and is opened and closed by clicks on its
 * button.
 */
#include "Corvane/panels/MovieSettingsView.h"

#include "Corvane/controls/ValueBinding.h"
#include "Corvane/panels/HotKeysSettingsView.h"

namespace corvane {

void MovieSettingsView::setupViews()
{
    SettingsBaseView::setupViews();
    titleView->setText(QStringLiteral("Video options"));

    cursorSizeSliderView = makeRow<SliderStackView>(localized("Cursor Size"));
    cursorSizeSliderView->configure(30, 30, 300);
    showHotKeySwitch = makeRow<SwitchStackView>(localized("Show HotKeys"));
    showHotKeySwitch->setHasSettingsButton(true);
    // The button refers to the panel without keeping it alive.
    showHotKeySwitch->settingsButton->buttonClickedHandler = [panel = QPointer<MovieSettingsView>(this)](QObject* sender) {
        if (panel) panel->toggleHotKeysSettings(sender);
    };
    cropAnimationSwitch = makeRow<SwitchStackView>(localized("Crop animation"));

    alignTrailingAnchors({cursorSizeSliderView->label, showHotKeySwitch->label, cropAnimationSwitch->label});
    addArrangedSubview(cursorSizeSliderView);
    addArrangedSubview(showHotKeySwitch);
    addArrangedSubview(cropAnimationSwitch);
}

void MovieSettingsView::bindSettings()
{
    if (!settingsObject) return;
    SettingsObject& settings = *settingsObject;
    bindFollowingValue(*cursorSizeSliderView->slider, QStringLiteral("value"), settings, QStringLiteral("movieCursorSize"));
    // The row is hidden while the cursor size cannot be changed: it follows "canChangeCursorSize",
    // negated, as a hidden-state binding would.
    cursorSizeAvailability_ = connect(&settings, &SettingsObject::canChangeCursorSizeChanged, this,
                                      &MovieSettingsView::updateSettingsView);
    // The signal reports later changes only, so the present state is applied here.
    updateSettingsView();
    bindFollowingValue(*showHotKeySwitch->switchButton, QStringLiteral("value"), settings, QStringLiteral("showHotKeys"));
    bindFollowingValue(*cropAnimationSwitch->switchButton, QStringLiteral("value"), settings,
                       QStringLiteral("movieCropAnimation"));
}

void MovieSettingsView::unbindSettings()
{
    unbindValue(*cursorSizeSliderView->slider, QStringLiteral("value"));
    // The handle is kept for this call; with the connection left in place, binding again would run
    // the update twice per change.
    disconnect(cursorSizeAvailability_);
    unbindValue(*showHotKeySwitch->switchButton, QStringLiteral("value"));
    unbindValue(*cropAnimationSwitch->switchButton, QStringLiteral("value"));
}

void MovieSettingsView::updateSettingsView()
{
    if (!settingsObject) return;
    const bool shows = showsCursorSizeRow(settingsObject->canChangeCursorSize());
    // Returns when the row is already right, which spares a relayout: shows true and isHidden()
    // false differ. isHidden() is asked because isVisible() is also false while the panel itself
    // is not on display.
    if (cursorSizeSliderView->isHidden() != shows) return;
    cursorSizeSliderView->setHidden(!shows);
    relayout();
}

void MovieSettingsView::toggleHotKeysSettings(QObject* sender)
{
    // Both tests are needed: the pointer is null once the popover is deleted, and a closed one may
    // still exist for a while. In either case the click opens a new one.
    if (hotKeysSettingsPopOver && hotKeysSettingsPopOver->isVisible()) {
        hotKeysSettingsPopOver->close();
        hotKeysSettingsPopOver.clear();
        return;
    }
    auto* anchor = qobject_cast<QWidget*>(sender);
    if (!anchor) return;
    hotKeysSettingsPopOver = showPopover(anchor, SettingsBaseView::make<HotKeysSettingsView>());
}

} // namespace corvane
