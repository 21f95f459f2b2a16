/*
 * Turns a RecordError into the code and texts to present, where a stream description takes
 * precedence over the generic text and the message.
 */
#include "Corvane/recording/RecordError.h"

namespace corvane {

int errorCode(const RecordError& error)
{
    return static_cast<int>(error.code);
}

std::string errorDescription(const RecordError& error)
{
    if (error.streamDescription) return *error.streamDescription;
    return "The operation could not be completed. (" + std::string(recordErrorDomain) + " error " +
           std::to_string(errorCode(error)) + ".)";
}

std::optional<std::string> errorFailureReason(const RecordError& error)
{
    // streamError() also copies the description into message, so falling through would give the
    // description again as its own reason.
    if (error.streamDescription) return error.streamFailureReason;
    if (error.message.empty()) return std::nullopt;
    return error.message;
}

} // namespace corvane
