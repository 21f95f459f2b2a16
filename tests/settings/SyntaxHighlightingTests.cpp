/*
 * Checks which highlighter SyntaxHighlighting::shared() hands out: the one installed with
 * setShared(), or after nullptr a CoreSyntaxHighlighting that answers from
 * SyntaxHighlight::shared(). The installed instance is shared state that outlasts a test, so the
 * tests reset it.
 */
#include "Corvane/settings/SyntaxHighlighting.h"
#include "CorvaneCore/snapshot/SyntaxHighlight.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Ignores its arguments, so an answer of "Zig" to an unrelated identifier can be traced to this
// class.
class OneLanguage : public SyntaxHighlighting {
public:
    std::vector<SyntaxLanguage> languages() override { return {{"zig", "Zig"}}; }
    QString identifier(const QString&) override { return "zig"; }
    QString displayName(const QString&) override { return "Zig"; }
};

TEST(SyntaxHighlightingTests, DefaultInstanceAsksTheCoreHighlighter)
{
    SyntaxHighlighting::setShared(nullptr);
    SyntaxHighlighting& highlighting = SyntaxHighlighting::shared();
    const auto languages = highlighting.languages();
    EXPECT_EQ(languages, SyntaxHighlight::shared().languages());
    // Stops the test here, since back() on an empty list is undefined.
    ASSERT_FALSE(languages.empty());
    const SyntaxLanguage& language = languages.back();
    EXPECT_EQ(highlighting.identifier(language.displayName), language.identifier);
    EXPECT_EQ(highlighting.displayName(language.identifier), language.displayName);
    // An unknown name yields the default language's identifier, not an empty one.
    EXPECT_EQ(highlighting.identifier("No such language"), SyntaxHighlight::shared().defaultLanguage().identifier);
}

TEST(SyntaxHighlightingTests, InstalledInstanceServesUntilRemoved)
{
    SyntaxHighlighting::setShared(std::make_shared<OneLanguage>());
    EXPECT_EQ(SyntaxHighlighting::shared().languages(), (std::vector<SyntaxLanguage>{{"zig", "Zig"}}));
    EXPECT_EQ(SyntaxHighlighting::shared().displayName("anything"), "Zig");

    SyntaxHighlighting::setShared(nullptr);
    EXPECT_NE(dynamic_cast<CoreSyntaxHighlighting*>(&SyntaxHighlighting::shared()), nullptr);
}

} // namespace
} // namespace corvane
