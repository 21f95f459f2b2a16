/*
 * Finds a track's parameters by a linear search and asks them for the volume.
 */
#include "platform/media/AudioMix.h"

#include <algorithm>

namespace corvane {

// The pointer refers into inputParameters, so changing that vector can invalidate it.
const AudioMixInputParameters* AudioMix::parameters(TrackId trackId) const
{
    const auto found = std::ranges::find_if(inputParameters, [trackId](const AudioMixInputParameters& parameters) {
        return parameters.trackId() == trackId;
    });
    return found == inputParameters.end() ? nullptr : &*found;
}

float AudioMix::volume(TrackId trackId, const RationalTime& time) const
{
    const AudioMixInputParameters* found = parameters(trackId);
    return found ? found->volume(time) : 1.0f;
}

} // namespace corvane
