/*
 * Answers a list command by comparing its whole name, case included, with three fixed texts and
 * collecting the matching names into a string list.
 */
#include "Corvane/scripting/CRVListCommand.h"

#include "Corvane/settings/SyntaxHighlighting.h"
#include "CorvaneCore/model/builtin/BuiltInGradientAttributes.h"
#include "CorvaneCore/model/builtin/BuiltInThemes.h"

namespace corvane {
namespace {

QStringList listTexts(const std::vector<std::string>& names)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(names.size()));
    for (const std::string& name : names) list.append(QString::fromStdString(name));
    return list;
}

} // namespace

std::optional<QStringList> CRVListCommand::perform(const QString& commandName, SyntaxHighlighting& highlighting)
{
    if (commandName == QLatin1String("themes list")) return listTexts(BuiltInThemes::names());
    if (commandName == QLatin1String("gradients list")) return listTexts(BuiltInGradientAttributes::names());
    if (commandName == QLatin1String("languages list")) {
        QStringList names;
        for (const SyntaxLanguage& language : highlighting.languages()) names.append(language.displayName);
        return names;
    }
    // An unknown name gives no value rather than an empty list, so a caller can tell it from a
    // known command that has nothing to list.
    return std::nullopt;
}

std::optional<QStringList> CRVListCommand::perform(const QString& commandName)
{
    // Naming the shared highlighter here lets the other overload work with any instance.
    return perform(commandName, SyntaxHighlighting::shared());
}

} // namespace corvane
