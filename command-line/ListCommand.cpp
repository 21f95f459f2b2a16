#include "command-line/ListCommand.h"

#include "CorvaneCore/model/builtin/BuiltInGradientAttributes.h"
#include "CorvaneCore/model/builtin/BuiltInSnapshotAttributes.h"
#include "CorvaneCore/model/builtin/BuiltInThemes.h"
#include "CorvaneCore/snapshot/SyntaxHighlight.h"

#include <cstdio>
#include <vector>

namespace corvane {
namespace {

std::vector<std::string> languageIdentifiers()
{
    std::vector<std::string> identifiers;
    for (const auto& language : SyntaxHighlight::shared().languages()) identifiers.push_back(language.identifier.toStdString());
    return identifiers;
}

std::vector<std::string> entries(const std::string& stuff)
{
    if (stuff == "theme") return BuiltInThemes::names();
    if (stuff == "gradient") return BuiltInGradientAttributes::names();
    if (stuff == "attributes") return BuiltInSnapshotAttributes::names();
    if (stuff == "language") return languageIdentifiers();
    return {"Unknown type " + stuff};
}

} // namespace

std::string ListCommand::listing() const
{
    std::string text;
    const auto lines = entries(stuff);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (index > 0) text += '\n';
        text += lines[index];
    }
    return text + '\n';
}

void ListCommand::run() const
{
    const std::string text = listing();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

} // namespace corvane
