#pragma once

#include <optional>
#include <string>

namespace corvane {

// Why a menu action that hands over to another program showed nothing.
enum class AppActionError {
    noMailProgram,           // no program took the new feedback message
    noAcknowledgmentsViewer, // no program opened the acknowledgments file
};

std::string errorDescription(AppActionError error);
std::optional<std::string> errorFailureReason(AppActionError error);

} // namespace corvane
