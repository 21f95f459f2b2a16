#pragma once

#include "Corvane/settings/SnapshotSettings.h"
#include "platform/media/RationalTime.h"

namespace corvane {

// Moves every timed item of a record (the movie's effects, the camera bubble's, the subtitles and
// the annotations) by the offset; their lengths, and the record's trim, stay. What the record's
// lists share with other records is copied first. No offset leaves the record untouched.
void shiftTimedItems(SnapshotSettings& settings, const RationalTime& offset);

} // namespace corvane
