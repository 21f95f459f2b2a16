#pragma once

#include "platform/media/AudioMixInputParameters.h"

#include <vector>

namespace corvane {

// The volumes of a composition's audio tracks. A track without input parameters plays at volume 1.
struct AudioMix {
    std::vector<AudioMixInputParameters> inputParameters;

    // The first parameters for the track, or none.
    const AudioMixInputParameters* parameters(TrackId trackId) const;
    // The track's volume at a time.
    float volume(TrackId trackId, const RationalTime& time) const;
};

} // namespace corvane
