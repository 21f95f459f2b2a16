#pragma once

#include "Corvane/timeline/MovieTrackSegmentView.h"

namespace corvane {

class MovieTrackSegmentSettingsBaseView;

// A segment with a settings button that opens the segment's settings view in a popover.
class MovieTrackSegmentSettingsView : public MovieTrackSegmentView {
    Q_OBJECT

public:
    explicit MovieTrackSegmentSettingsView(QWidget* parent = nullptr);

    QWidget* settingsButton() const { return settingsButton_; }
    // A fresh settings view for the popover; none in this class.
    virtual MovieTrackSegmentSettingsBaseView* settingsView() { return nullptr; }
    // Shows a fresh settings view beside `sender`; nothing without one. The popover, or none.
    WFPopover* showSettings(QWidget& sender);

private:
    QWidget* settingsButton_ = nullptr;
};

} // namespace corvane
