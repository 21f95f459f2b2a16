/*
 * Edits the zoom factor of one follow-the-mouse segment. A slider move runs through setZoomValue
 * into applyValues, which writes to the segment only if its live values differ. Loading goes the
 * other way, from the segment to the field and the slider.
 */
#include "Corvane/timeline/FollowMouseEffectSettingsView.h"

#include "Corvane/controls/ValueSlider.h"
#include "Corvane/timeline/EffectSegmentValues.h"
#include "Corvane/timeline/MovieTrackEffectSegmentView.h"
#include "Corvane/timeline/SegmentEdits.h"

namespace corvane {

FollowMouseEffectSettingsView::FollowMouseEffectSettingsView(QWidget* parent) : MovieTrackSegmentSettingsBaseView(parent)
{
    zoomSliderView_ = addSliderRow(QStringLiteral("Zoom:"), 1, 1, 10);
    zoomSliderView_->setDoubleValue(zoomValue_);
    connect(zoomSliderView_, &ValueSlider::valueEdited, this, &FollowMouseEffectSettingsView::setZoomValue);
}

void FollowMouseEffectSettingsView::setSegmentView(MovieTrackEffectSegmentView* segment)
{
    segmentView_ = segment;
    if (const auto values = liveSegmentValues<FollowMouseEffectValues>(segmentView_)) {
        // Sets the field directly, since setZoomValue would go on to applyValues. If no live
        // values are found, the previous zoom stays on show.
        zoomValue_ = values->zoomValue;
        zoomSliderView_->setDoubleValue(zoomValue_);
    }
}

void FollowMouseEffectSettingsView::setZoomValue(double value)
{
    zoomValue_ = value;
    zoomSliderView_->setDoubleValue(value);
    applyValues();
}

void FollowMouseEffectSettingsView::applyValues()
{
    const auto values = liveSegmentValues<FollowMouseEffectValues>(segmentView_);
    // Setting the zoom the segment already has ends here, so setSegmentValues is called for real
    // changes only.
    if (!values || values->zoomValue == zoomValue_) return;
    values->zoomValue = zoomValue_;
    segmentView_->setSegmentValues(values);
}

} // namespace corvane
