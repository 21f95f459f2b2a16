#pragma once

#include "Corvane/timeline/MovieTrackSegmentSettingsBaseView.h"

#include <QPointer>

namespace corvane {

class MovieTrackEffectSegmentView;
class ValueSlider;

// The popover of a focus segment: the corner radius (0…50) and the dimming (0…1) of its
// rectangle. A slider move writes into the segment's values and tells its row, only when the
// value changed and only while the segment is still on its row.
class FocusEffectSettingsView : public MovieTrackSegmentSettingsBaseView {
    Q_OBJECT
    Q_PROPERTY(double cornerRarius READ cornerRarius WRITE setCornerRarius)
    Q_PROPERTY(double dimmedValue READ dimmedValue WRITE setDimmedValue)

public:
    explicit FocusEffectSettingsView(QWidget* parent = nullptr);

    ValueSlider* cornerRadiusSliderView() const { return cornerRadiusSliderView_; }
    ValueSlider* dimmedValueSliderView() const { return dimmedValueSliderView_; }

    MovieTrackEffectSegmentView* segmentView() const { return segmentView_; }
    // Loads the segment's focus values without writing them back.
    void setSegmentView(MovieTrackEffectSegmentView* segment);

    double cornerRarius() const { return cornerRarius_; }
    void setCornerRarius(double value);
    double dimmedValue() const { return dimmedValue_; }
    void setDimmedValue(double value);

private:
    void loadValues();
    void applyValues();

    ValueSlider* cornerRadiusSliderView_ = nullptr;
    ValueSlider* dimmedValueSliderView_ = nullptr;
    QPointer<MovieTrackEffectSegmentView> segmentView_;
    double cornerRarius_ = 0;
    double dimmedValue_ = 1.0;
    bool loading_ = false;
};

} // namespace corvane
