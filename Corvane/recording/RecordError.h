#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace corvane {

// The cases of the recorder's errors; their numbers (0...3, in this order) are the codes that a
// presented error shows and must not change.
enum class RecordErrorCode {
    internalError,     // carries what failed
    captureInputError, // a device or screen could not be applied to the stream
    notImplemented,
    permissionDenied,  // a permission the recording needs is missing
};

// Why a recording did not start or was given up.
struct RecordError {
    RecordErrorCode code = RecordErrorCode::internalError;
    std::string message;
    // The capture stream's own error behind an internal error, in its words: shown in place of
    // the generic text.
    std::optional<std::string> streamDescription;
    std::optional<std::string> streamFailureReason;

    RecordError() = default;
    explicit RecordError(RecordErrorCode errorCode, std::string text = {}) : code(errorCode), message(std::move(text)) {}

    static RecordError internalError(std::string text) { return RecordError(RecordErrorCode::internalError, std::move(text)); }
    static RecordError streamError(std::string description, std::optional<std::string> failureReason)
    {
        RecordError error(RecordErrorCode::internalError, description);
        error.streamDescription = std::move(description);
        error.streamFailureReason = std::move(failureReason);
        return error;
    }
    static RecordError captureInputError() { return RecordError(RecordErrorCode::captureInputError); }
    static RecordError permissionDenied() { return RecordError(RecordErrorCode::permissionDenied); }

    bool operator==(const RecordError&) const = default;
};

// "Corvane.RecordError"
inline constexpr std::string_view recordErrorDomain = "Corvane.RecordError";

int errorCode(const RecordError& error);
// The stream's own text when the error carries one, else the generic text of the case: "The
// operation could not be completed. (Corvane.RecordError error 3.)".
std::string errorDescription(const RecordError& error);
// The stream's own reason, else the message of an internal error; none for the other cases.
std::optional<std::string> errorFailureReason(const RecordError& error);

} // namespace corvane
