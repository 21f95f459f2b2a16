/*
 * Titles the header of the subtitles row and empties that row on request, doing nothing when the
 * associated view is not a subtitles row.
 */
#include "Corvane/timeline/SubtitlesHeaderTrackView.h"

#include "Corvane/services/Localized.h"
#include "Corvane/timeline/SubtitlesTrackView.h"

namespace corvane {

SubtitlesHeaderTrackView::SubtitlesHeaderTrackView(QWidget* parent) : MovieTrackHeaderView(parent) { setupHeader(localized("Subtitles")); }

void SubtitlesHeaderTrackView::clearAll()
{
    if (auto* track = qobject_cast<SubtitlesTrackView*>(assosiatedTrackView.data())) track->removeAllSegments();
}

} // namespace corvane
