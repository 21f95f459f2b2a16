#pragma once

#include "Corvane/settings/AnnotationSettings.h"
#include "Corvane/timeline/MovieTrackSegmentValues.h"

#include <memory>

namespace corvane {

// An annotation's time range on the annotations row. The annotation's own times are the model:
// these follow them at every reload and lead them during a drag.
class AnnotationValues : public MovieTrackSegmentValues {
public:
    std::shared_ptr<AnnotationSettings> annotation;
};

} // namespace corvane
