#include "Corvane/timeline/MovieTrackEffectSegmentView.h"

#include "Corvane/timeline/EffectSegmentValues.h"
#include "Corvane/timeline/FocusEffectSettingsView.h"
#include "Corvane/timeline/FollowMouseEffectSettingsView.h"


namespace corvane {

MovieTrackEffectSegmentView::MovieTrackEffectSegmentView(QWidget* parent) : MovieTrackSegmentView(parent)
{
    effectSettingsButton_ = makeSettingsButton([this](QWidget& button) { showEffectSettings(button); });
}

WFPopover* MovieTrackEffectSegmentView::showEffectSettings(QWidget& sender)
{
    return showSettingsPopover(effectSettingsView(), sender);
}

void MovieTrackEffectSegmentView::updateTitle()
{
    const auto* values = dynamic_cast<const MovieTrackSegmentEffectValues*>(segmentValues().get());
    setTitle(values ? values->effectName : QString());
}

FocusEffectSegmentView::FocusEffectSegmentView(QWidget* parent) : EffectSegmentView(parent)
{
    effectSettingsButton()->show();
}

MovieTrackSegmentSettingsBaseView* FocusEffectSegmentView::effectSettingsView()
{
    auto* view = new FocusEffectSettingsView;
    view->setSegmentView(this);
    return view;
}

FollowMouseEffectSegmentView::FollowMouseEffectSegmentView(QWidget* parent) : EffectSegmentView(parent)
{
    effectSettingsButton()->show();
}

MovieTrackSegmentSettingsBaseView* FollowMouseEffectSegmentView::effectSettingsView()
{
    auto* view = new FollowMouseEffectSettingsView;
    view->setSegmentView(this);
    return view;
}

} // namespace corvane
