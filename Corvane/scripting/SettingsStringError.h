#pragma once

#include "Corvane/scripting/AppleScriptError.h"
#include "CorvaneCore/model/coding/CodingError.h"

#include <optional>
#include <string>

namespace corvane {

// Why a settings string could not be read into scripted settings. Nothing of such a string is used.
struct SettingsStringError {
    enum class Code {
        unreadableValue, // a value that does not read in its form (a number, a picture without its URL)
        malformedGradient, // neither a built-in gradient's name nor well-formed gradient text
        notLocalPicture, // a picture named by an address that is not a local file, which is never fetched
        undrawableValue, // a number that reads but that no drawing can turn by (an angle past what turns)
                         // or lay out (a padding past what a picture holds)
        unstorableValue, // a text that no document can store: a control character, U+FFFE or U+FFFF
    };

    Code code = Code::unreadableValue;
    std::optional<DecodingError> decoding; // where an unreadable, undrawable or unstorable value stood

    // The error a script is given for it: an unreadable value is a malformed settings string whose
    // text names the value's key.
    AppleScriptError scriptError() const;
};

// Why a text cannot be stored, after the words that name it ("The theme name ").
extern const char* const unstorableTextReason;

std::string errorDescription(const SettingsStringError& error);
std::optional<std::string> errorFailureReason(const SettingsStringError& error);

} // namespace corvane
