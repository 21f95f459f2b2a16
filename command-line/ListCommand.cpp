/*
 * Turns the word after `list` into printed names: entries picks the source, listing joins its
 * names into one text, and run prints it. An unknown word travels as nullopt from entries through
 * listing to run, which refuses it.
 */
#include "command-line/ListCommand.h"

#include "CorvaneCore/model/builtin/BuiltInGradientAttributes.h"
#include "CorvaneCore/model/builtin/BuiltInSnapshotAttributes.h"
#include "CorvaneCore/model/builtin/BuiltInThemes.h"
#include "CorvaneCore/snapshot/SyntaxHighlight.h"
#include "command-line/StandardError.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace corvane {
namespace {

std::vector<std::string> languageIdentifiers()
{
    std::vector<std::string> identifiers;
    for (const auto& language : SyntaxHighlight::shared().languages()) identifiers.push_back(language.identifier.toStdString());
    return identifiers;
}

std::optional<std::vector<std::string>> entries(const std::string& stuff)
{
    // These words are repeated in the refusal in run and in the help text of `list`, so a new kind
    // must be added in all three places.
    if (stuff == "theme") return BuiltInThemes::names();
    if (stuff == "gradient") return BuiltInGradientAttributes::names();
    if (stuff == "attributes") return BuiltInSnapshotAttributes::names();
    if (stuff == "language") return languageIdentifiers();
    return std::nullopt;
}

} // namespace

std::optional<std::string> ListCommand::listing() const
{
    const auto lines = entries(stuff);
    if (!lines) return std::nullopt;
    std::string text;
    for (std::size_t index = 0; index < lines->size(); ++index) {
        // Separators go between names and the last line feed is added at the end: `a` and `b` give
        // two lines, while an empty table still gives one empty line.
        if (index > 0) text += '\n';
        text += (*lines)[index];
    }
    return text + '\n';
}

// An unknown kind prints nothing on standard output, so that a script reading the names never
// takes the complaint for one of them.
CommandResult ListCommand::run() const
{
    const auto text = listing();
    if (!text)
        return std::unexpected(stopAfterMessage("Unknown type " + printableText(stuff, quotedArgumentLength) +
                                                ": corv list takes theme, gradient, attributes or language."));
    std::fwrite(text->data(), 1, text->size(), stdout);
    std::fflush(stdout);
    return {};
}

} // namespace corvane
