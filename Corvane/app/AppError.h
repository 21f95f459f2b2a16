#pragma once

#include <optional>
#include <string>

namespace corvane {

// Errors of the application itself. The numbers are the codes shown in the error text.
enum class AppError {
    userCancel = 0, // the user cancelled; never shown to the user
    cannotMoveFileToDestination = 1,
    cannotReloadDocumentContent = 2,
};

// The generic text with the error's code: the error has no message of its own.
std::string errorDescription(AppError error);
// None: the error carries no reason of its own.
std::optional<std::string> errorFailureReason(AppError error);
// Whether the error only says that the user cancelled.
bool isUserCancellation(AppError error);

} // namespace corvane
