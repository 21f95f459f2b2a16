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

// The identifiers in the order the highlighter holds them, which is the order the list is expected
// to print.
std::vector<std::string> languageIdentifiers()
{
    std::vector<std::string> identifiers;
    for (const auto& language : SyntaxHighlight::shared().languages()) identifiers.push_back(language.identifier.toStdString());
    return identifiers;
}

using CorvTexts = CorvTest;

TEST_F(CorvTexts, VersionIsPrintedByTheRootAndBySubcommands)
{
    // The option has to work after a subcommand too, where it must not be taken for a type to
    // list.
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
        // Trimming makes output of nothing but blank lines count as empty.
        EXPECT_FALSE(result.standardOutput.trimmed().isEmpty());
    }
    const auto root = corv({"--help"});
    EXPECT_TRUE(root.standardOutput.contains("snap") && root.standardOutput.contains("list")) << root.out();
    // Asking for help writes nothing.
    EXPECT_TRUE(entries().isEmpty()) << entries().join(", ").toStdString();
}

// Help, the version and a command line that does not fit are answered by the launcher alone: the
// loader never opens the tool's library, Qt or the script engine for them, as it does for a list.
TEST_F(CorvTexts, VersionAndHelpAreAnsweredBeforeAnythingStarts)
{
#if CORVANE_SANITIZE
    GTEST_SKIP() << "the sanitizer build binds the tool's library at start";
#endif
    // With this setting the loader reports the files it opens on standard error, mixed with
    // whatever the program writes there. The checks below therefore search that stream for library
    // names and do not compare it as a whole.
    auto traced = environment();
    traced.insert("LD_DEBUG", "files");
    // Names are matched as plain substrings, so a prefix such as "libQt6" stands for every Qt 6
    // library at once.
    const auto opened = [](const CorvResult& result, const char* library) {
        return result.standardError.contains(QLatin1String(library));
    };
    const struct {
        QStringList arguments;
        int status;
        std::string output; // the start of standard output
    } cases[] = {
        {{"--version"}, 0, "0.1\n"},
        {{"list", "--version"}, 0, "0.1\n"},
        {{"--help"}, 0, "Corvane command line\nUsage: corv [OPTIONS] [SUBCOMMAND]\n"},
        {{"snap", "--help"}, 0, "Usage: corv snap [OPTIONS] [content]\n"},
        {{"list", "--help"}, 0, "Print list of built-in stuff\nUsage: corv list [OPTIONS] [stuff]\n"},
        {{"--bogus", "print(1)"}, 64, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const auto result = run(c.arguments).with(traced).run();
        EXPECT_TRUE(result.exited && result.status == c.status) << result.status;
        // An empty expectation needs its own branch: every text starts with the empty string, so
        // the prefix test alone would let output after a usage error pass.
        EXPECT_TRUE(c.output.empty() ? result.standardOutput.isEmpty() : result.out().starts_with(c.output)) << result.out();
        // This guards the checks that follow: if the loader's trace were missing, no library name
        // would be found and they would all pass without having tested anything.
        EXPECT_TRUE(opened(result, "libstdc++")) << "the loader's lines are missing";
        for (const char* library : {"libCorvCommandLine", "libQt6", "libjavascriptcoregtk", "libqoffscreen"})
            EXPECT_FALSE(opened(result, library)) << library;
    }
    // The counterpart of the cases above: a real list must open these libraries, which shows that
    // the trace also reports what is opened after the start and that the names searched for are
    // spelled as the loader prints them.
    const auto list = run({"list", "language"}).with(traced).run();
    EXPECT_TRUE(list.exited && list.status == 0);
    for (const char* library : {"libCorvCommandLine", "libQt6Gui", "libqoffscreen"}) EXPECT_TRUE(opened(list, library)) << library;
}

TEST_F(CorvTexts, ListsPrintTheBuiltInNamesInTableOrder)
{
    const auto themes = BuiltInThemes::names();
    // The expected texts are built from the library's own tables, so an empty or shortened table
    // could agree with the tool's equally short output. The fixed counts and the first name rule
    // that out. They must be updated when a built-in is added or removed, and the size check also
    // has to come before front(), which needs a non-empty list.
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const auto result = corv(c.arguments);
        EXPECT_TRUE(succeeded(result));
        EXPECT_EQ(result.out(), c.expected);
    }
}

// Types are matched exactly. Any other word lists nothing: it is refused by name, with the types
// there are, and nothing on standard output may be read as a name.
TEST_F(CorvTexts, AnUnknownTypeIsRefusedWithTheTypesThereAre)
{
    // The second member is the type as the message shows it. A line feed becomes a space, so
    // "a\nb" is reported as "a b" and the message stays on one line; an empty type leaves nothing
    // between "type " and the colon.
    const struct {
        QString type;
        QString shown;
    } cases[] = {{"Theme", "Theme"}, {"fonts", "fonts"}, {"", ""}, {"a\nb", "a b"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        // The status is 1 and not the 64 of a usage error: the command line itself fits, and only
        // the word given as the type is refused.
        EXPECT_TRUE(failedWith(corv({"list", c.type}), 1,
                               "Unknown type " + c.shown + ": corv list takes theme, gradient, attributes or language."));
    }
}

TEST_F(CorvTexts, UsageErrorsStopWithStatus64AndSayWhyOnStandardError)
{
    // The cases are one argument too many, an unknown option after list, at the root and after
    // snap, and an option that lacks its value.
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
        // The run must have ended by itself before its status can be compared, so a crash or a
        // hang stops the test here.
        ASSERT_TRUE(result.exited) << result.err();
        EXPECT_EQ(result.status, 64);
        EXPECT_FALSE(result.standardError.trimmed().isEmpty());
        EXPECT_TRUE(result.standardOutput.isEmpty()) << result.out();
    }
    // The refused command lines must not leave a file behind either, even those that carry content
    // to draw.
    EXPECT_TRUE(entries().isEmpty()) << entries().join(", ").toStdString();
}

} // namespace
} // namespace corvane::testing
