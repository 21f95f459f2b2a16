#include "Corvane/timeline/MovieTrackSegmentSettingsView.h"

#include "Corvane/timeline/MovieTrackSegmentSettingsBaseView.h"

#include <QToolButton>

namespace corvane {

MovieTrackSegmentSettingsView::MovieTrackSegmentSettingsView(QWidget* parent) : MovieTrackSegmentView(parent)
{
    settingsButton_ = makeSettingsButton();
    connect(static_cast<QToolButton*>(settingsButton_), &QToolButton::clicked, this,
            [this] { showSettings(*settingsButton_); });
}

WFPopover* MovieTrackSegmentSettingsView::showSettings(QWidget& sender)
{
    return showSettingsPopover(settingsView(), sender);
}

} // namespace corvane
