#include "Corvane/timeline/MovieTrackSegmentSettingsView.h"

#include "Corvane/timeline/MovieTrackSegmentSettingsBaseView.h"


namespace corvane {

MovieTrackSegmentSettingsView::MovieTrackSegmentSettingsView(QWidget* parent) : MovieTrackSegmentView(parent)
{
    settingsButton_ = makeSettingsButton([this](QWidget& button) { showSettings(button); });
}

WFPopover* MovieTrackSegmentSettingsView::showSettings(QWidget& sender)
{
    return showSettingsPopover(settingsView(), sender);
}

} // namespace corvane
