/*
 * Turns the bare export error codes into user-facing sentences, with a separate reason only for a
 * document without content, and tells a cancel from a real failure.
 */
#include "Corvane/export/ExportError.h"

namespace corvane {

std::string errorDescription(ExportError error)
{
    switch (error) {
    case ExportError::malfomatedDocument:
    case ExportError::exportFailed: return "The movie could not be exported.";
    case ExportError::userCancel: return "The export was cancelled.";
    }
    // Reached only by a value outside the enumerators, which a cast can produce.
    return "The movie could not be exported.";
}

std::optional<std::string> errorFailureReason(ExportError error)
{
    if (error == ExportError::malfomatedDocument) return "The document holds no movie to export.";
    return std::nullopt;
}

bool isUserCancellation(ExportError error)
{
    return error == ExportError::userCancel;
}

} // namespace corvane
