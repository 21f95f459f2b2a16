/*
 * Puts a frame error into words, passing a reading failure on to the MediaReadError overloads of
 * the same names.
 */
#include "platform/media/CompositionImageError.h"

namespace corvane {

std::string errorDescription(const CompositionImageError& error)
{
    using Code = CompositionImageError::Code;
    switch (error.code) {
    case Code::noVideoTrack: return "The composition has no video track.";
    case Code::noInstruction: return "The video composition has no instruction at this time.";
    case Code::noSourceFrame: return "No video plays at this time.";
    case Code::readingFailed: return errorDescription(error.readError);
    case Code::compositorFailed: return "The compositor could not draw the frame.";
    case Code::cancelled: return "Drawing the frame was cancelled.";
    case Code::cannotConvert: return "The composed frame could not be converted.";
    }
    // Reached only for a value outside the enumeration; with no default in the switch, compilers
    // can warn when a new code lacks its text.
    return "The frame could not be made.";
}

std::optional<std::string> errorFailureReason(const CompositionImageError& error)
{
    using Code = CompositionImageError::Code;
    // Just two codes carry further detail; compositor code 5, for instance, gives "compositor
    // error 5".
    if (error.code == Code::readingFailed) return errorFailureReason(error.readError);
    if (error.code == Code::compositorFailed) return "compositor error " + std::to_string(error.compositorError);
    return std::nullopt;
}

} // namespace corvane
