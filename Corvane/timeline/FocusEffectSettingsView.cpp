/*
 * Shows a focus segment's corner radius and dimming on two sliders and carries edits back. Each
 * setter stores its property, moves its slider and calls applyValues, which looks up the live
 * values and passes them on only if one differs. Loading uses the same setters in the other
 * direction, with loading_ raised to hold back the write.
 */
#include "Corvane/timeline/FocusEffectSettingsView.h"

#include "Corvane/controls/ValueSlider.h"
#include "Corvane/timeline/EffectSegmentValues.h"
#include "Corvane/timeline/MovieTrackEffectSegmentView.h"
#include "Corvane/timeline/SegmentEdits.h"

namespace corvane {

FocusEffectSettingsView::FocusEffectSettingsView(QWidget* parent) : MovieTrackSegmentSettingsBaseView(parent)
{
    cornerRadiusSliderView_ = addSliderRow(QStringLiteral("Corner radius:"), 0, 0, 50);
    dimmedValueSliderView_ = addSliderRow(QStringLiteral("Dimmed value:"), 0.5, 0, 1);
    alignLabels(rowLabels());
    // The sliders show the properties; a user's move sets them.
    cornerRadiusSliderView_->setDoubleValue(cornerRarius_);
    dimmedValueSliderView_->setDoubleValue(dimmedValue_);
    connect(cornerRadiusSliderView_, &ValueSlider::valueEdited, this, &FocusEffectSettingsView::setCornerRarius);
    connect(dimmedValueSliderView_, &ValueSlider::valueEdited, this, &FocusEffectSettingsView::setDimmedValue);
}

void FocusEffectSettingsView::setSegmentView(MovieTrackEffectSegmentView* segment)
{
    // Must be set before loadValues, which finds the values through it.
    segmentView_ = segment;
    loadValues();
}

void FocusEffectSettingsView::setCornerRarius(double value)
{
    cornerRarius_ = value;
    cornerRadiusSliderView_->setDoubleValue(value);
    applyValues();
}

void FocusEffectSettingsView::setDimmedValue(double value)
{
    dimmedValue_ = value;
    dimmedValueSliderView_->setDoubleValue(value);
    applyValues();
}

void FocusEffectSettingsView::loadValues()
{
    const auto values = liveSegmentValues<FocusEffectValues>(segmentView_);
    // With no live focus values the properties and sliders keep what they last showed.
    if (!values) return;
    // Without the flag the first setter would write too early: with dimmedValue_ still 1.0 from
    // before, a segment holding 0.5 would be overwritten with 1.0 before its own dimming was read.
    loading_ = true;
    setCornerRarius(values->cornerRadius);
    setDimmedValue(values->dimmedValue);
    loading_ = false;
}

void FocusEffectSettingsView::applyValues()
{
    if (loading_) return;
    const auto values = liveSegmentValues<FocusEffectValues>(segmentView_);
    if (!values || (values->cornerRadius == cornerRarius_ && values->dimmedValue == dimmedValue_)) return;
    values->cornerRadius = cornerRarius_;
    values->dimmedValue = dimmedValue_;
    segmentView_->setSegmentValues(values);
}

} // namespace corvane
