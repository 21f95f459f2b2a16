/*
 * Titles effect segments and opens their settings in a popover. showEffectSettings asks the
 * virtual effectSettingsView for a view; the focus and follow-mouse classes return one bound to
 * the segment and show their settings button from construction on.
 */
#include "Corvane/timeline/MovieTrackEffectSegmentView.h"

#include "Corvane/timeline/EffectSegmentValues.h"
#include "Corvane/timeline/FocusEffectSettingsView.h"
#include "Corvane/timeline/FollowMouseEffectSettingsView.h"

namespace corvane {

WFPopover* MovieTrackEffectSegmentView::showEffectSettings() { return showSettingsPopover(effectSettingsView()); }

void MovieTrackEffectSegmentView::updateTitle()
{
    // The row finds a segment's kind by this title, so a different text would cut the segment off
    // from its overlay editing.
    const auto* values = dynamic_cast<const MovieTrackSegmentEffectValues*>(segmentValues().get());
    setTitle(values ? values->effectName : QString());
}

FocusEffectSegmentView::FocusEffectSegmentView() { showSettingsButton(); }

MovieTrackSegmentSettingsBaseView* FocusEffectSegmentView::effectSettingsView()
{
    auto* view = new FocusEffectSettingsView;
    view->setSegmentView(this);
    return view;
}

FollowMouseEffectSegmentView::FollowMouseEffectSegmentView() { showSettingsButton(); }

MovieTrackSegmentSettingsBaseView* FollowMouseEffectSegmentView::effectSettingsView()
{
    auto* view = new FollowMouseEffectSettingsView;
    view->setSegmentView(this);
    return view;
}

} // namespace corvane
