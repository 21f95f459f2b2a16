/*
 * Maps script error numbers to cases and cases to the words a script reads. A failure's own
 * message wins over the default text, and the logger's description is made by the same choice, so
 * both show one wording.
 */
#include "Corvane/scripting/AppleScriptError.h"

namespace corvane {

std::optional<AppleScriptError::Error> AppleScriptError::fromRaw(int number)
{
    // Relies on the cases being numbered without gaps: 0 and 8 give none, 7 gives notImplemented.
    if (number < static_cast<int>(Error::invalid) || number > static_cast<int>(Error::notImplemented))
        return std::nullopt;
    return static_cast<Error>(number);
}

std::string_view AppleScriptError::defaultText(Error error)
{
    switch (error) {
    case Error::invalid: return "Invalid command";
    case Error::malformedSettings: return "Malformed settings string";
    case Error::malformedGradientSettings: return "Malformed gradient in settings string";
    case Error::notFound: return "Object not found";
    case Error::unableToProcess: return "Unable to process";
    case Error::operationNotPermitted: return "Operation not permitted";
    case Error::notImplemented: return "Operation not implemented";
    }
    return "Invalid command";
}

// An empty message still counts as given; only a missing one falls back.
std::string AppleScriptError::text() const { return errorString ? *errorString : std::string(defaultText(error)); }

std::string errorDescription(const AppleScriptError& error) { return error.text(); }

std::optional<std::string> errorFailureReason(const AppleScriptError&) { return std::nullopt; }

} // namespace corvane
