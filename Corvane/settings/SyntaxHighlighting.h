#pragma once

#include "CorvaneCore/snapshot/SyntaxLanguage.h"

#include <QString>

#include <memory>
#include <vector>

namespace corvane {

// What the settings need of the syntax highlighter: its languages and the translation between a
// language's identifier and the name people read. The default instance asks the core's
// highlighter; tests install a fake.
class SyntaxHighlighting {
public:
    virtual ~SyntaxHighlighting() = default;

    // (identifier, display name) pairs in the highlighter's order; empty when it has none.
    virtual std::vector<SyntaxLanguage> languages() = 0;
    // The identifier of the language with that display name, else the default language's.
    virtual QString identifier(const QString& displayName) = 0;
    // The display name of the language with that identifier, else the default language's.
    virtual QString displayName(const QString& identifier) = 0;

    // The installed instance; the core's highlighter until another is installed.
    static SyntaxHighlighting& shared();
    // Installs another instance for the whole process; none puts the core's highlighter back.
    // Callers must not keep the reference of shared() across a replacement.
    static void setShared(std::shared_ptr<SyntaxHighlighting> highlighting);
};

// The core's highlighter (SyntaxHighlight::shared(), made on first use).
class CoreSyntaxHighlighting final : public SyntaxHighlighting {
public:
    std::vector<SyntaxLanguage> languages() override;
    QString identifier(const QString& displayName) override;
    QString displayName(const QString& identifier) override;
};

} // namespace corvane
