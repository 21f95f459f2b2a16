/*
 * Lays out a duration slider above a frame rate pop-up and ties both to the settings object. The
 * rows are made in setupViews, which must run before bindSettings or unbindSettings, since both
 * dereference the row pointers.
 */
#include "Corvane/panels/AnimationSettings.h"

#include "Corvane/panels/FrameRates.h"
#include "Corvane/panels/ValueTransformers.h"

namespace corvane {

void AnimationSettings::setupViews()
{
    SettingsBaseView::setupViews();
    durationSliderStackView = makeRow<LabeledSliderStackView>(QStringLiteral("Duration:"));
    durationSliderStackView->maximumFractionDigits = 0;
    durationSliderStackView->configure(2, 2, 20);
    durationSliderStackView->setSliderValue(2);
    frameRatePopUpStackView = makeRow<PopUpStackView>(QStringLiteral("Framerate:"));
    alignTrailingAnchors({durationSliderStackView->label, frameRatePopUpStackView->label});
    addArrangedSubview(durationSliderStackView);
    addArrangedSubview(frameRatePopUpStackView);
}

void AnimationSettings::bindSettings()
{
    if (!settingsObject) return;
    bindFollowingValue(*durationSliderStackView, QStringLiteral("sliderValue"), *settingsObject,
                       QStringLiteral("animationDuration"), TruncatedIntValueTransformer());
    PopUpButton& popUp = *frameRatePopUpStackView->popUp;
    // Emptied first, so binding again does not list the rates twice.
    popUp.clear();
    for (int rate : frameRates) popUp.addItem(QString::number(rate));
    // Bound after the items exist, so the current rate has an entry to be selected. The setting is
    // an int and the items are its decimal text, hence the transformer.
    bindFollowingValue(popUp, QStringLiteral("selectedValue"), *settingsObject, QStringLiteral("animationFramerate"),
                       IntToStringValueTransformer());
}

void AnimationSettings::unbindSettings()
{
    // These are the same two objects that bindSettings bound: the whole slider row, but only the
    // pop-up inside the other row.
    unbindAll({durationSliderStackView, frameRatePopUpStackView->popUp});
}

} // namespace corvane
