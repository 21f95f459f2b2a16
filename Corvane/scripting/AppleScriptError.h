#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace corvane {

// How every script command fails: a numbered error with a text, given back to the script in
// place of a result. The numbers and default texts are the scripting interface's own and never
// change; a message, when given, replaces the default text.
struct AppleScriptError {
    enum class Error {
        invalid = 1,                   // "Invalid command"
        malformedSettings = 2,         // "Malformed settings string"
        malformedGradientSettings = 3, // "Malformed gradient in settings string"
        notFound = 4,                  // "Object not found"
        unableToProcess = 5,           // "Unable to process"
        operationNotPermitted = 6,     // "Operation not permitted"
        notImplemented = 7,            // "Operation not implemented"
    };

    explicit(false) AppleScriptError(Error which, std::optional<std::string> message = std::nullopt)
        : error(which), errorString(std::move(message))
    {
    }

    Error error;
    std::optional<std::string> errorString;

    // The case of a script error number: 1 to 7; none for any other number.
    static std::optional<Error> fromRaw(int number);
    static std::string_view defaultText(Error error);

    // What the script is told: the number, and the message or else the default text.
    int number() const { return static_cast<int>(error); }
    std::string text() const;

    bool operator==(const AppleScriptError&) const = default;
};

// For the logger and the error presenter: the text, without a separate reason.
std::string errorDescription(const AppleScriptError& error);
std::optional<std::string> errorFailureReason(const AppleScriptError& error);

} // namespace corvane
