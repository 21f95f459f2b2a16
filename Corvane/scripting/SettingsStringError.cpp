#include "Corvane/scripting/SettingsStringError.h"

namespace corvane {

std::optional<AppleScriptError> SettingsStringError::scriptError() const
{
    switch (code) {
    case Code::unreadableValue: return std::nullopt;
    case Code::malformedGradient: return AppleScriptError{AppleScriptError::Error::malformedGradientSettings};
    case Code::notLocalPicture: return AppleScriptError{AppleScriptError::Error::malformedSettings};
    }
    return std::nullopt;
}

std::string errorDescription(const SettingsStringError& error)
{
    switch (error.code) {
    case SettingsStringError::Code::unreadableValue:
        return error.decoding ? errorDescription(*error.decoding) : "A value of the settings string could not be read.";
    case SettingsStringError::Code::malformedGradient: return "The gradient of the settings string is malformed.";
    case SettingsStringError::Code::notLocalPicture:
        return "A picture of the settings string is not named by a local file.";
    }
    return "The settings string could not be read.";
}

std::optional<std::string> errorFailureReason(const SettingsStringError& error)
{
    if (error.code == SettingsStringError::Code::unreadableValue && error.decoding)
        return errorFailureReason(*error.decoding);
    return std::nullopt;
}

} // namespace corvane
