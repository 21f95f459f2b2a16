/*
 * Gives the wording for application folder failures and joins it with the failure's own folder and
 * reason into one log entry.
 */
#include "Corvane/services/AppFolderError.h"

#include "commons/logging/AppLogger.h"

namespace corvane {

std::string errorDescription(AppFolderError error)
{
    switch (error) {
    case AppFolderError::noBaseFolder: return "The application folder has no place to go.";
    case AppFolderError::cannotCreateFolder: return "The folder could not be created.";
    }
    // Reached only by a value outside the enumerators; without it such a value would run off the
    // end of the function.
    return "The folder could not be had.";
}

std::optional<std::string> errorFailureReason(AppFolderError error)
{
    switch (error) {
    case AppFolderError::noBaseFolder: return "Neither the user's data folder nor a custom application folder is known.";
    case AppFolderError::cannotCreateFolder: return "A file stands in its place, or its parent cannot be written.";
    }
    return std::nullopt;
}

void logFolderFailure(const AppFolderFailure& failure, std::string_view function, int line)
{
    std::string description = errorDescription(failure.error);
    if (!failure.folder.empty()) description += " \"" + failure.folder.string() + "\"";
    // The system's reason wins over the general one. A noBaseFolder failure from AppConfig has
    // neither folder nor reason, so it logs no quoted path and takes the general text.
    const std::optional<std::string> reason = failure.reason.empty() ? errorFailureReason(failure.error) : failure.reason;
    wren::AppLogger::error(wren::AppLogger::errorLine(function, line, description, reason));
}

} // namespace corvane
