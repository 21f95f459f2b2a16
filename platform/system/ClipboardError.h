#pragma once

#include <optional>
#include <string>

namespace corvane {

// Why the clipboard could not be read or written.
enum class ClipboardError {
    noDisplay,       // no X display is named, or it cannot be reached
    ownerNotStarted, // the process that serves published bytes did not come up or did not get the selection
    noAnswer,        // the clipboard's owner did not answer before the reader's deadline
    stopped,         // the reader was told to stop before the owner answered
};

std::string errorDescription(ClipboardError error);
std::optional<std::string> errorFailureReason(ClipboardError error);

} // namespace corvane
