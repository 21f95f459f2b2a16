/*
 * Turns a CommandError into text for the logger and callers: the description comes from the stage
 * that failed, the reason from the system's error code.
 */
#include "commons/process/CommandError.h"

namespace wren {

std::string errorDescription(const CommandError& error)
{
    switch (error.code) {
    case CommandError::Code::cannotCreatePipe: return "The pipes to the shell could not be created.";
    case CommandError::Code::cannotStart: return "The shell \"/bin/sh\" could not be started.";
    case CommandError::Code::cannotReadOutput: return "The output of the shell could not be read.";
    case CommandError::Code::cannotWaitForExit: return "The exit status of the shell could not be read.";
    }
    // Reached only by a value outside the enumerators.
    return "The shell command failed.";
}

std::optional<std::string> errorFailureReason(const CommandError& error)
{
    // An error code of zero tests false and means there is no reason to give.
    if (!error.cause) return std::nullopt;
    return error.cause.message();
}

} // namespace wren
