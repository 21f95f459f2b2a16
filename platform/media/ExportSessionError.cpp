/*
 * Turns an export error into text, choosing by its code either a fixed sentence or the text of the
 * one nested error that the code refers to.
 */
#include "platform/media/ExportSessionError.h"

namespace corvane {

std::string errorDescription(const ExportSessionError& error)
{
    using Code = ExportSessionError::Code;
    switch (error.code) {
    case Code::invalidOutput: return "The export has no output file, or one is already there.";
    case Code::nothingToExport: return "The composition has nothing to export.";
    case Code::invalidVideoComposition: return errorDescription(error.videoCompositionError);
    case Code::frameFailed: return errorDescription(error.frameError);
    case Code::audioFailed: return errorDescription(error.readError);
    case Code::writingFailed: return errorDescription(error.writeError);
    }
    // Reached only for a value outside the listed codes.
    return "The export failed.";
}

std::optional<std::string> errorFailureReason(const ExportSessionError& error)
{
    using Code = ExportSessionError::Code;
    switch (error.code) {
    case Code::frameFailed: return errorFailureReason(error.frameError);
    case Code::audioFailed: return errorFailureReason(error.readError);
    case Code::writingFailed: return errorFailureReason(error.writeError);
    case Code::invalidOutput:
    case Code::nothingToExport:
    // These codes give no reason beyond their description, although an invalid video composition
    // does take its description from a nested error.
    case Code::invalidVideoComposition: break;
    }
    return std::nullopt;
}

} // namespace corvane
