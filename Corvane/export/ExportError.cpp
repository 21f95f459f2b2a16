#include "Corvane/export/ExportError.h"

namespace corvane {

std::string errorDescription(ExportError error)
{
    return "The operation could not be completed. (Corvane.ExportError error " +
           std::to_string(static_cast<int>(error)) + ".)";
}

std::optional<std::string> errorFailureReason(ExportError)
{
    return std::nullopt;
}

bool isUserCancellation(ExportError error)
{
    return error == ExportError::userCancel;
}

} // namespace corvane
