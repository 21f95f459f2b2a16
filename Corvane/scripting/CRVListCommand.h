#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace corvane {

class SyntaxHighlighting;

// The list commands, which give scripts the values that the update command takes.
class CRVListCommand {
public:
    // By the command's exact name: "themes list" gives the built-in code themes, "gradients
    // list" the built-in gradients, each in its table's order; "languages list" gives the
    // highlighter's languages by the names people read, in its order. None (and no error) for
    // any other name.
    static std::optional<QStringList> perform(const QString& commandName, SyntaxHighlighting& highlighting);
    // The same with the application's highlighter.
    static std::optional<QStringList> perform(const QString& commandName);
};

} // namespace corvane
