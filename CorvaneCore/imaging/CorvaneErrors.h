#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace corvane {

// The cases of the core's errors; the numbers (0...14, in this order) appear in logged and
// reported errors and must not change.
enum class CorvaneErrorCode {
    internalError,
    loadError,
    saveError,
    noError,
    badAnimationParam,
    cannotCreateOutput,
    userCancel,
    cannotSaveDocument,
    cannotCreateUrl,
    badCaptureDevice,
    badCaptureSessionConfiguration,
    cannotChangeSessionConfiguration,
    internalInconsistency,
    cannotChangeDeviceWhileRecording,
    missingAssets,
};

// The one error type of core operations. The first three cases carry a message that says what
// failed; the others carry none.
struct CorvaneErrors {
    CorvaneErrorCode code = CorvaneErrorCode::internalError;
    std::string message;

    CorvaneErrors() = default;
    explicit CorvaneErrors(CorvaneErrorCode errorCode, std::string text = {}) : code(errorCode), message(std::move(text)) {}

    static CorvaneErrors internalError(std::string text) { return CorvaneErrors(CorvaneErrorCode::internalError, std::move(text)); }
    static CorvaneErrors loadError(std::string text) { return CorvaneErrors(CorvaneErrorCode::loadError, std::move(text)); }
    static CorvaneErrors saveError(std::string text) { return CorvaneErrors(CorvaneErrorCode::saveError, std::move(text)); }

    bool operator==(const CorvaneErrors&) const = default;
};

// "CorvaneCore.CorvaneErrors"
inline constexpr std::string_view corvaneErrorsDomain = "CorvaneCore.CorvaneErrors";

int errorCode(const CorvaneErrors& error);
// The generic text of the case: "The operation couldn't be completed. (CorvaneCore.CorvaneErrors
// error 1.)"; it never holds the message.
std::string errorDescription(const CorvaneErrors& error);
// The message, for the cases that carry a non-empty one; else none (a logged line shows "-").
std::optional<std::string> errorFailureReason(const CorvaneErrors& error);

} // namespace corvane
