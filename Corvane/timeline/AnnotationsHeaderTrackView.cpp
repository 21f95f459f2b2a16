#include "Corvane/timeline/AnnotationsHeaderTrackView.h"

#include "Corvane/services/Localized.h"

namespace corvane {

AnnotationsHeaderTrackView::AnnotationsHeaderTrackView(QWidget* parent) : MovieTrackHeaderView(parent) { setupHeader(localized("Annotations")); }

} // namespace corvane
