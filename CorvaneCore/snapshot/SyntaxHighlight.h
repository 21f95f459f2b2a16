#pragma once

#include "CorvaneCore/model/theme/ThemeAttributes.h"
#include "CorvaneCore/snapshot/HighlightedText.h"
#include "CorvaneCore/snapshot/SyntaxLanguage.h"

#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct OpaqueJSValue; // a script object of JavaScriptCore

namespace corvane {

class JavaScriptContext;

// Highlights source code with the bundled highlight.js, run in a JavaScript context of its own.
// Every call may come from any thread: the calls into the context are serialised. A highlight
// may hold the context for seconds (a preview of a long text, on a pool thread), so what the
// settings panels ask on the GUI thread (the languages, the default language) never waits for
// it once the script has answered.
class SyntaxHighlight {
public:
    using Language = SyntaxLanguage;

    // The process-wide highlighter, created on first use and never released.
    static SyntaxHighlight& shared();
    // For a program that highlights one text and exits: the script engine then runs without its
    // optimizing compilers, which pay for themselves only over long runs and hold memory of their
    // own (a tenth of a 40-line snapshot's peak). Texts of a few thousand lines are still
    // highlighted sooner without them, on one core as on several. Only a call before the first
    // use of the highlighter counts.
    static void prepareForOneText();

    // Evaluates the highlight.js script found at that path; a script that cannot be read stops
    // the program, as any other missing resource of the core's bundle does.
    explicit SyntaxHighlight(const QString& scriptPath);
    ~SyntaxHighlight();
    SyntaxHighlight(const SyntaxHighlight&) = delete;
    SyntaxHighlight& operator=(const SyntaxHighlight&) = delete;

    // The languages that the program offers, in its own order; empty when the script does not
    // answer with its language list.
    std::vector<Language> languages();
    // The languages as the script lists them, in its order, with its display names.
    std::vector<Language> scriptLanguages();

    // Whether highlight.js highlights in the language of that name or alias ("py", "cpp").
    bool knowsLanguage(const QString& name);

    // The identifier of the language with that display name, else the default language's.
    QString identifier(const QString& displayName);
    // The display name of the language with that identifier, else the default language's.
    QString displayName(const QString& identifier);

    Language defaultLanguage() const;
    void setDefaultLanguage(Language language);

    // The code styled with the theme. An empty language asks highlight.js to detect it. A
    // language that highlight.js does not know gives the plain form of the code.
    HighlightedText highlight(const QString& code, const QString& language, const ThemeAttributes& theme);

private:
    std::optional<QString> highlightedHtml(const QString& code, const QString& language);
    // hljs.highlight(language, code, ignoreIllegals); the caller holds the lock.
    const OpaqueJSValue* highlightIn(const QString& language, const QString& code, bool ignoreIllegals);

    mutable std::mutex mutex_; // the context
    std::unique_ptr<JavaScriptContext> context_;
    std::once_flag languagesAsked_;
    bool answersLanguages_ = false;
    mutable std::mutex defaultLanguageMutex_;
    OpaqueJSValue* highlightr_ = nullptr;       // the script's "hljs"
    OpaqueJSValue* highlightrHelper_ = nullptr; // the script's "hljsHlp"
    Language defaultLanguage_{QStringLiteral("plaintext"), QStringLiteral("Plain text")};
    bool ignoreIllegals_ = false;
};

} // namespace corvane
