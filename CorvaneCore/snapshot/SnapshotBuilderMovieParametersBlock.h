#pragma once

#include "CorvaneCore/snapshot/MovieCompositorInterface.h"
#include "CorvaneCore/snapshot/SnapshotFormat.h"

#include <memory>

namespace corvane {

// What the export job encodes a recording from as a movie: an immutable copy of the composition
// and the compositor's own video composition and audio mix, kept alive by this block.
struct SnapshotBuilderMovieParametersBlock {
    std::shared_ptr<const MovieComposition> composition;
    std::shared_ptr<MovieVideoComposition> videoComposition;
    std::shared_ptr<MovieAudioMix> audioMix;
    SnapshotFormat format = SnapshotFormat::mov;
};

} // namespace corvane
