/*
 * Measures the text that a script passes and refuses it with unableToProcess once it is over a
 * limit picked by the name of the argument or property. A length is taken from the value's type
 * first and compared after that. checkScriptArguments bounds the number of names before it walks
 * them, and a name before its value, so the check itself stays short.
 */
#include "Corvane/scripting/ScriptTextLimits.h"

#include <QLocale>
#include <QStringList>

namespace corvane {
namespace {

// The length of a value as a text, or 0 for a value that holds none.
qsizetype scriptTextLength(const QVariant& value)
{
    // A type not listed counts as 0 and passes, so a caller that needs a text must check the type
    // itself. The list "ab", "cde" counts as 5.
    switch (value.typeId()) {
    case QMetaType::QString: return value.toString().size();
    case QMetaType::QByteArray: return value.toByteArray().size();
    case QMetaType::QStringList: {
        qsizetype length = 0;
        for (const QString& text : value.toStringList()) length += text.size();
        return length;
    }
    default: return 0;
    }
}

} // namespace

qsizetype scriptArgumentLimit(const QString& argumentName)
{
    if (argumentName == QLatin1String("Settings")) return scriptTextLimits::settingsString;
    if (argumentName == QLatin1String("Text")) return scriptTextLimits::snapText;
    return scriptTextLimits::name;
}

qsizetype scriptPropertyLimit(const QString& propertyName)
{
    return propertyName == QLatin1String("StringValue") ? scriptTextLimits::settingsString : scriptTextLimits::name;
}

std::expected<void, AppleScriptError> checkScriptText(const QString& what, const QVariant& value, qsizetype limit)
{
    // A text exactly at the limit passes: for a name, 4096 units are taken and 4097 refused.
    if (scriptTextLength(value) <= limit) return {};
    const QString text =
        QStringLiteral("%1 is longer than %2 characters.").arg(what, QLocale(QLocale::English).toString(limit));
    return std::unexpected(AppleScriptError{AppleScriptError::Error::unableToProcess, text.toStdString()});
}

AppleScriptError tooManyArgumentNames()
{
    const QString text = QStringLiteral("The arguments hold more than %1 names.")
                             .arg(QLocale(QLocale::English).toString(scriptTextLimits::argumentNames));
    return AppleScriptError{AppleScriptError::Error::unableToProcess, text.toStdString()};
}

std::expected<void, AppleScriptError> checkScriptArguments(const ScriptArguments& arguments)
{
    // Tested before the loop: 64 names pass, 65 are refused unread.
    if (arguments.size() > scriptTextLimits::argumentNames) return std::unexpected(tooManyArgumentNames());
    for (auto it = arguments.constBegin(); it != arguments.constEnd(); ++it) {
        // The names are the caller's text too.
        if (it.key().size() > scriptTextLimits::name)
            return checkScriptText(QStringLiteral("An argument's name"), it.key(), scriptTextLimits::name);
        // The name is quoted in the message only here, once its own length is known to be within
        // bounds.
        const QString what = QStringLiteral("The argument \"%1\"").arg(it.key());
        if (auto checked = checkScriptText(what, it.value(), scriptArgumentLimit(it.key())); !checked) return checked;
    }
    return {};
}

} // namespace corvane
