/*
 * Puts a segment's own settings view into a popover beside its gear.
 */
#include "Corvane/timeline/MovieTrackSegmentSettingsView.h"

#include "Corvane/timeline/MovieTrackSegmentSettingsBaseView.h"

namespace corvane {

WFPopover* MovieTrackSegmentSettingsView::showSettings() { return showSettingsPopover(settingsView()); }

} // namespace corvane
