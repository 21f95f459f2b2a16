// The tool's own texts: version, help, and the lists of built-in names.
#include "CorvaneCore/model/builtin/BuiltInGradientAttributes.h"
#include "CorvaneCore/model/builtin/BuiltInThemes.h"
#include "CorvaneCore/snapshot/SyntaxHighlight.h"
#include "tests/corv/CorvTestSupport.h"

#include <string>
#include <vector>

namespace corvane::testing {
namespace {

// The names as the tool prints them: one a line, each ended by a line feed.
std::string lines(const std::vector<std::string>& names)
{
    std::string text;
    for (const auto& name : names) text += name + "\n";
    return text;
}

std::vector<std::string> languageIdentifiers()
{
    std::vector<std::string> identifiers;
    for (const auto& language : SyntaxHighlight::shared().languages()) identifiers.push_back(language.identifier.toStdString());
    return identifiers;
}

using CorvTexts = CorvTest;

TEST_F(CorvTexts, VersionIsPrintedByTheRootAndBySubcommands)
{
    for (const QStringList& arguments : {QStringList{"--version"}, QStringList{"list", "--version"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const auto result = corv(arguments);
        EXPECT_TRUE(succeeded(result));
        EXPECT_EQ(result.out(), "0.1\n");
    }
}

TEST_F(CorvTexts, HelpGoesToStandardOutput)
{
    for (const QStringList& arguments : {QStringList{"--help"}, QStringList{"snap", "--help"}, QStringList{"list", "--help"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const auto result = corv(arguments);
        EXPECT_TRUE(succeeded(result));
        EXPECT_FALSE(result.standardOutput.trimmed().isEmpty());
    }
    const auto root = corv({"--help"});
    EXPECT_TRUE(root.standardOutput.contains("snap") && root.standardOutput.contains("list")) << root.out();
    // Asking for help writes nothing.
    EXPECT_TRUE(entries().isEmpty()) << entries().join(", ").toStdString();
}

// Help and the version start neither Qt nor the script engine: the loader never opens Qt's
// platform plugin or the highlighter's script for them, as it does for a list.
TEST_F(CorvTexts, VersionAndHelpAreAnsweredBeforeAnythingStarts)
{
    auto traced = environment();
    traced.insert("LD_DEBUG", "files");
    const auto opensPlugin = [](const CorvResult& result) { return result.standardError.contains("libqoffscreen"); };
    for (const QStringList& arguments : {QStringList{"--version"}, QStringList{"--help"}, QStringList{"list", "--help"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const auto result = run(arguments).with(traced).run();
        EXPECT_TRUE(result.exited && result.status == 0);
        EXPECT_FALSE(opensPlugin(result));
    }
    const auto list = run({"list", "language"}).with(traced).run();
    EXPECT_TRUE(list.exited && list.status == 0);
    EXPECT_TRUE(opensPlugin(list));
}

TEST_F(CorvTexts, ListsPrintTheBuiltInNamesInTableOrder)
{
    const auto themes = BuiltInThemes::names();
    ASSERT_EQ(themes.size(), 90U);
    ASSERT_EQ(themes.front(), "kimbie.light");
    const auto gradients = BuiltInGradientAttributes::names();
    ASSERT_EQ(gradients.size(), 13U);
    const auto languages = languageIdentifiers();
    ASSERT_EQ(languages.size(), 36U);

    const struct {
        QStringList arguments;
        std::string expected;
    } cases[] = {
        {{"list"}, lines(themes)},
        {{"list", "theme"}, lines(themes)},
        {{"list", "gradient"}, lines(gradients)},
        {{"list", "attributes"}, "default\n"},
        {{"list", "language"}, lines(languages)},
        // Types are matched exactly; any other word is answered, not refused.
        {{"list", "Theme"}, "Unknown type Theme\n"},
        {{"list", "fonts"}, "Unknown type fonts\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const auto result = corv(c.arguments);
        EXPECT_TRUE(succeeded(result));
        EXPECT_EQ(result.out(), c.expected);
    }
}

TEST_F(CorvTexts, UsageErrorsStopWithStatus64AndSayWhyOnStandardError)
{
    const QStringList cases[] = {
        {"list", "theme", "gradient"},
        {"list", "--bogus"},
        {"--bogus", "print(1)"},
        {"snap", "--bogus", "print(1)"},
        {"--output"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const auto result = corv(arguments);
        ASSERT_TRUE(result.exited) << result.err();
        EXPECT_EQ(result.status, 64);
        EXPECT_FALSE(result.standardError.trimmed().isEmpty());
        EXPECT_TRUE(result.standardOutput.isEmpty()) << result.out();
    }
    EXPECT_TRUE(entries().isEmpty()) << entries().join(", ").toStdString();
}

} // namespace
} // namespace corvane::testing
