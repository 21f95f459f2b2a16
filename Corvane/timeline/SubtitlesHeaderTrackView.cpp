#include "Corvane/timeline/SubtitlesHeaderTrackView.h"

#include "Corvane/services/Localized.h"

namespace corvane {

SubtitlesHeaderTrackView::SubtitlesHeaderTrackView(QWidget* parent) : MovieTrackHeaderView(parent) { setupHeader(localized("Subtitles")); }

} // namespace corvane
