#include "Corvane/timeline/EffectsHeaderTrack.h"

#include "Corvane/services/Localized.h"
#include "Corvane/timeline/MovieTrackEffectView.h"

namespace corvane {

EffectsHeaderTrack::EffectsHeaderTrack(QWidget* parent) : MovieTrackHeaderView(parent) { setupHeader(localized("Video effects")); }

void EffectsHeaderTrack::clearAll()
{
    auto* track = qobject_cast<EffectsTrackView*>(assosiatedTrackView.data());
    if (!track) return;
    // The overlay stops editing this row's effect before the segments go.
    track->stopParametizableEditing();
    track->removeAllSegments();
}

} // namespace corvane
