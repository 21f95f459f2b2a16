/*
 * Gives every AppError one generic text that differs only in its number:
 * cannotReloadDocumentContent ends in "(Corvane.AppError error 2.)".
 */
#include "Corvane/app/AppError.h"

namespace corvane {

std::string errorDescription(AppError error)
{
    return "The operation could not be completed. (Corvane.AppError error " + std::to_string(static_cast<int>(error)) +
           ".)";
}

std::optional<std::string> errorFailureReason(AppError)
{
    return std::nullopt;
}

bool isUserCancellation(AppError error)
{
    return error == AppError::userCancel;
}

} // namespace corvane
