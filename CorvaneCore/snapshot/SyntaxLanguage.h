#pragma once

#include <QString>

#include <span>

namespace corvane {

// A language of the highlighter: the name highlight.js takes ("css") and the name people read
// ("CSS").
struct SyntaxLanguage {
    QString identifier;
    QString displayName;

    bool operator==(const SyntaxLanguage&) const = default;
};

// The languages of the bundled highlight.js build, in the order the program lists them.
std::span<const SyntaxLanguage> syntaxLanguageTable();

} // namespace corvane
