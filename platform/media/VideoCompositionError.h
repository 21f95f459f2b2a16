#pragma once

#include <string>

namespace corvane {

// Why a video composition cannot drive its composition.
enum class VideoCompositionError {
    invalidRenderSize,           // a width or height that is not a positive number
    invalidRenderScale,          // a scale that is not a positive number
    invalidFrameDuration,        // not a positive numeric time
    invalidInstructionTimeRange, // an instruction whose range is not valid
    overlappingInstructions,     // an instruction starts before the one before it ends
    uncoveredTimeRange,          // part of the composition has no instruction
    unknownSourceTrack,          // an instruction requires a track the composition does not have
};

std::string errorDescription(VideoCompositionError error);

} // namespace corvane
