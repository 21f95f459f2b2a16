#include "Corvane/timeline/EffectsHeaderTrack.h"

#include "Corvane/services/Localized.h"

namespace corvane {

EffectsHeaderTrack::EffectsHeaderTrack(QWidget* parent) : MovieTrackHeaderView(parent) { setupHeader(localized("Video effects")); }

} // namespace corvane
