/*
 * Supplies the texts for a failed clipboard read or write: a summary from one stateless switch
 * and, where there is one, the cause from another.
 */
#include "platform/system/ClipboardError.h"

namespace corvane {

std::string errorDescription(ClipboardError error)
{
    switch (error) {
    case ClipboardError::noDisplay: return "The clipboard is not available.";
    case ClipboardError::ownerNotStarted: return "The clipboard could not be written.";
    case ClipboardError::noAnswer: return "The clipboard could not be read.";
    case ClipboardError::stopped: return "Reading the clipboard was stopped.";
    }
    return "Unknown clipboard error.";
}

std::optional<std::string> errorFailureReason(ClipboardError error)
{
    // A new enumerator needs a case here as well as in errorDescription, or it falls through to an
    // empty reason.
    switch (error) {
    case ClipboardError::noDisplay: return "No X display is set in DISPLAY, or its server cannot be reached.";
    case ClipboardError::ownerNotStarted:
        return "The process that keeps the clipboard's content could not be started or could not take the clipboard.";
    case ClipboardError::noAnswer: return "The program that holds the clipboard did not answer in time.";
    // Stopping was requested, so there is no cause to report.
    case ClipboardError::stopped: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace corvane
