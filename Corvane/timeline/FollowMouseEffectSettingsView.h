#pragma once

#include "Corvane/timeline/MovieTrackSegmentSettingsBaseView.h"

#include <QPointer>

namespace corvane {

class MovieTrackEffectSegmentView;
class ValueSlider;

// The popover of a follow-the-mouse segment: its zoom factor, 1…10. Opening it writes nothing;
// a slider move writes a changed value while the segment is still on its row.
class FollowMouseEffectSettingsView : public MovieTrackSegmentSettingsBaseView {
    Q_OBJECT
    Q_PROPERTY(double zoomValue READ zoomValue WRITE setZoomValue)

public:
    explicit FollowMouseEffectSettingsView(QWidget* parent = nullptr);

    ValueSlider* zoomSliderView() const { return zoomSliderView_; }

    MovieTrackEffectSegmentView* segmentView() const { return segmentView_; }
    // Loads the segment's zoom without writing it back.
    void setSegmentView(MovieTrackEffectSegmentView* segment);

    double zoomValue() const { return zoomValue_; }
    void setZoomValue(double value);

private:
    void applyValues();

    ValueSlider* zoomSliderView_ = nullptr;
    QPointer<MovieTrackEffectSegmentView> segmentView_;
    double zoomValue_ = 1.0;
};

} // namespace corvane
