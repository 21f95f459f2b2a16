#pragma once

#include "Corvane/timeline/MovieTrackSegmentView.h"

namespace corvane {

class MovieTrackSegmentSettingsBaseView;

// A segment with a gear that opens the segment's settings view in a popover.
class MovieTrackSegmentSettingsView : public MovieTrackSegmentView {
    Q_OBJECT

public:
    using MovieTrackSegmentView::MovieTrackSegmentView;

    // A fresh settings view for the popover; none in this class.
    virtual MovieTrackSegmentSettingsBaseView* settingsView() { return nullptr; }
    // Shows a fresh settings view beside the gear; nothing without one. The popover, or none.
    WFPopover* showSettings();

protected:
    void showSettingsFromButton() override { showSettings(); }
};

} // namespace corvane
