/*
 * Turns a settings string failure into two kinds of text: the numbered error a script receives,
 * and the general description and failure reason. Both take the place of the bad value from the
 * decoding error's key path, when there is one.
 */
#include "Corvane/scripting/SettingsStringError.h"

namespace corvane {

namespace {

// The key path of the value: a script's settings string is one line of its own making.
std::string valuePlace(const std::optional<DecodingError>& decoding)
{
    // Joins the keys with dots: a path of "a" and "b" gives "a.b". Without a decoding error the
    // result is empty.
    std::string where;
    for (const std::string& key : decoding ? decoding->codingPath : std::vector<std::string>{})
        where += (where.empty() ? "" : ".") + key;
    return where;
}

} // namespace

const char* const unstorableTextReason = "cannot be stored: it holds a control character, U+FFFE or U+FFFF.";

AppleScriptError SettingsStringError::scriptError() const
{
    switch (code) {
    case Code::unreadableValue:
    case Code::undrawableValue:
    case Code::unstorableValue: {
        const std::string where = valuePlace(decoding);
        // With no key to name, the script gets the plain malformed-settings error instead of a
        // sentence with empty quotes.
        if (where.empty()) return AppleScriptError{AppleScriptError::Error::malformedSettings};
        // Each ending completes the sentence built below: an undrawable value at "a.b" reads: The
        // value of "a.b" in the settings string is too large for a look to be drawn with.
        const char* why = code == Code::unreadableValue   ? "cannot be read."
                          : code == Code::undrawableValue ? "is too large for a look to be drawn with."
                                                          : unstorableTextReason;
        return AppleScriptError{AppleScriptError::Error::malformedSettings,
                                "The value of \"" + where + "\" in the settings string " + why};
    }
    case Code::malformedGradient: return AppleScriptError{AppleScriptError::Error::malformedGradientSettings};
    case Code::notLocalPicture:
        return AppleScriptError{AppleScriptError::Error::malformedSettings, errorDescription(*this)};
    }
    return AppleScriptError{AppleScriptError::Error::malformedSettings};
}

std::string errorDescription(const SettingsStringError& error)
{
    switch (error.code) {
    case SettingsStringError::Code::unreadableValue:
        // The decoding error's own description is preferred, and the fixed sentence serves when
        // none was recorded.
        return error.decoding ? errorDescription(*error.decoding) : "A value of the settings string could not be read.";
    case SettingsStringError::Code::malformedGradient: return "The gradient of the settings string is malformed.";
    case SettingsStringError::Code::notLocalPicture:
        return "A picture of the settings string is not named by a local file.";
    case SettingsStringError::Code::undrawableValue:
        return "A value of the settings string is too large for a look to be drawn with: \"" +
               valuePlace(error.decoding) + "\".";
    case SettingsStringError::Code::unstorableValue:
        return "A text of the settings string cannot be stored: \"" + valuePlace(error.decoding) + "\".";
    }
    return "The settings string could not be read.";
}

std::optional<std::string> errorFailureReason(const SettingsStringError& error)
{
    // Undrawable and unstorable values may carry a decoding error too, but there it only supplies
    // the key path, so no reason is taken from it.
    if (error.code == SettingsStringError::Code::unreadableValue && error.decoding)
        return errorFailureReason(*error.decoding);
    return std::nullopt;
}

} // namespace corvane
