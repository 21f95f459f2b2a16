#pragma once

#include "CorvaneCore/model/movie/MovieAttributes.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "platform/media/RationalTime.h"

#include <optional>

namespace corvane {

// A stored trim that begins past the end of the movie `duration` long keeps the whole movie
// (trimmedRange()). The look is then composed as the editor shows it: without the trim, its timed
// items (effects, the camera bubble's, subtitles, annotations), which count from the trim's start,
// where they were on the whole movie, and the recorded input read from the movie's start. Whether
// the trim was dropped; any other look is left as it is.
bool dropTrimPastMovieEnd(MovieAttributes& movie, std::optional<SnapshotAttributes>& snapshot, RationalTime duration);

} // namespace corvane
