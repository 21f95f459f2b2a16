#pragma once

#include "Corvane/scripting/AppleScriptError.h"
#include "Corvane/scripting/ScriptArguments.h"

#include <QString>
#include <QVariant>

#include <expected>

namespace corvane {

// The most text a script may pass, checked where a call comes in, before the GUI thread reads the
// text: a caller must not be able to have the GUI thread parse or copy without end. Lengths count
// UTF-16 code units (what QString::size() gives, at no cost): a character beyond U+FFFF counts as
// two. Scripts are told of "characters".
namespace scriptTextLimits {
// A settings string: the settings' "StringValue", the update command's "Settings". It is decoded
// on the GUI thread (a property's Set is answered in order with the Gets after it): at this
// length the slowest make of text still decodes well within the window's 100 ms. A look is kept
// within it too (CRVSettings::stringValueBound), so that its string value can be set again.
inline constexpr qsizetype settingsString = qsizetype(1) << 18;
// The snap command's "Text": a text to snap.
inline constexpr qsizetype snapText = qsizetype(1) << 20;
// Every other text: names, a picture's or export's file path or URL, theme, language and gradient
// names, a window's title and the list command's name.
inline constexpr qsizetype name = 4096;
// The names of a command's named arguments (a{sv}): no command takes more than five, and every
// name is read, so their number is bounded too.
inline constexpr qsizetype argumentNames = 64;
} // namespace scriptTextLimits

// The limit of a command's named argument.
qsizetype scriptArgumentLimit(const QString& argumentName);
// The limit of a property's value: the settings string's for "StringValue", a name's for any other.
qsizetype scriptPropertyLimit(const QString& propertyName);

// unableToProcess, its text naming the value and the limit, when a text (or the texts of a list,
// together, or the bytes of a byte array) is over the limit.
std::expected<void, AppleScriptError> checkScriptText(const QString& what, const QVariant& value, qsizetype limit);
// unableToProcess for named arguments of more names than scriptTextLimits::argumentNames.
AppleScriptError tooManyArgumentNames();
// Every argument against its limit, and their number; the first one over it is refused.
std::expected<void, AppleScriptError> checkScriptArguments(const ScriptArguments& arguments);

} // namespace corvane
