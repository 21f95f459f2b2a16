/*
 * Titles the annotations row and clears it on request, emptying both the row's segments and the
 * settings' list.
 */
#include "Corvane/timeline/AnnotationsHeaderTrackView.h"

#include "Corvane/services/Localized.h"
#include "Corvane/settings/SettingsObject.h"
#include "Corvane/timeline/AnnotationsTrackView.h"

namespace corvane {

AnnotationsHeaderTrackView::AnnotationsHeaderTrackView(QWidget* parent) : MovieTrackHeaderView(parent) { setupHeader(localized("Annotations")); }

void AnnotationsHeaderTrackView::clearAll()
{
    auto* track = qobject_cast<AnnotationsTrackView*>(assosiatedTrackView.data());
    // The cast gives null for a missing track or one of another kind; nothing is cleared then, not
    // even the settings.
    if (!track) return;
    track->removeAllSegments();
    if (track->settingsObject()) track->settingsObject()->setAnnotations({});
}

} // namespace corvane
