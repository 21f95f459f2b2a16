/*
 * Maps each validation error to a fixed English sentence.
 */
#include "platform/media/VideoCompositionError.h"

namespace corvane {

std::string errorDescription(VideoCompositionError error)
{
    using Error = VideoCompositionError;
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new one that lacks a text.
    switch (error) {
    case Error::invalidRenderSize: return "The render size is not valid.";
    case Error::invalidRenderScale: return "The render scale is not valid.";
    case Error::invalidFrameDuration: return "The frame duration is not valid.";
    case Error::invalidInstructionTimeRange: return "An instruction has a time range that is not valid.";
    case Error::overlappingInstructions: return "Instructions overlap or are out of order.";
    case Error::uncoveredTimeRange: return "Part of the composition has no instruction.";
    case Error::unknownSourceTrack: return "An instruction requires a track the composition does not have.";
    }
    // Reached only by a value that matches no case, such as an integer cast to the enum.
    return "The video composition is not valid.";
}

} // namespace corvane
