/*
 * Runs real shell lines through Command and checks what comes back, what is logged and what the
 * child process inherits. Standard output is the result; standard error becomes a single log
 * entry. A non-zero exit, a fatal signal or output that is not UTF-8 gives an empty result. The
 * last test sends words through shellQuoted and a shell to see that they arrive unchanged.
 */
#include "commons/process/Command.h"
#include "commons/process/ShellQuoting.h"

#include "CommonsTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace wren {
namespace {

using test::LogCapture;
using test::TemporaryFolder;

// Command's result has two layers. A missing outer value fails the test here; the inner optional
// is handed on, and it is the one that is empty when the line exits with an error or prints
// unreadable text.
std::optional<std::string> runLine(const std::string& line, Command::Environment env = {})
{
    const auto result = Command(std::move(env)).run(line);
    EXPECT_TRUE(result.has_value()) << line;
    return result.value_or(std::nullopt);
}

TEST(CommandTest, OutputOfShellLines)
{
    // Set in this process but not passed to Command, so the child must print "[]" for it.
    const test::ScopedEnvironmentVariable parentOnly("WREN_PARENT_ONLY", "leaked");
    const TemporaryFolder folder;
    const std::string file = shellQuoted((folder / "out put.txt").string());
    const struct {
        std::string line;
        Command::Environment env;
        std::optional<std::string> expected;
    } cases[] = {
        {R"(echo "[$HOME]")", {}, "[]\n"},
        {R"(echo "[$WREN_PARENT_ONLY]")", {}, "[]\n"},
        {R"(echo "[$GREETING]")", {{"GREETING", "hello world"}}, "[hello world]\n"},
        {R"(printf 'b\na\n' | sort)", {}, "a\nb\n"},
        {"echo redirected > " + file + " && cat " + file, {}, "redirected\n"},
        {"cat", {}, ""},                                  // standard input is empty, not inherited
        {"readlink /proc/self/fd/0", {}, "/dev/null\n"},
        {"echo out; exit 1", {}, std::nullopt},
        {R"(printf 'ok\377')", {}, std::nullopt},        // not UTF-8
        {"kill -9 $$", {}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(runLine(c.line, c.env), c.expected) << c.line;
}

TEST(CommandTest, ErrorOutputIsLoggedAsOneEntry)
{
    const struct {
        std::string line;
        std::optional<std::string> expected;
        // Both lines written to standard error land in one entry with their line ends kept, and
        // they are logged whether the command succeeds or fails.
        std::vector<std::string> errors;
    } cases[] = {
        {"echo out; echo oops >&2; echo again >&2", "out\n", {"oops\nagain\n"}},
        {"echo out; echo failed >&2; exit 3", std::nullopt, {"failed\n"}},
        {R"(echo out; printf '\377' >&2)", "out\n", {}}, // not UTF-8: not logged
        {"echo quiet", "quiet\n", {}},
    };
    for (const auto& c : cases) {
        const LogCapture log;
        EXPECT_EQ(runLine(c.line), c.expected) << c.line;
        EXPECT_EQ(log.errors(), c.errors) << c.line;
    }
}

TEST(CommandTest, ChildFillingBothPipesFinishes)
{
    const LogCapture log;
    // One MiB goes to standard error before anything reaches standard output, far more than a pipe
    // usually holds. A parent that read standard output to its end first would wait forever,
    // because the child would be stuck writing errors.
    const auto output = runLine("head -c 1048576 /dev/zero | tr '\\0' e >&2; head -c 1048576 /dev/zero | tr '\\0' o");
    ASSERT_TRUE(output.has_value());
    EXPECT_EQ(*output, std::string(1 << 20, 'o'));
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(log.errors().front(), std::string(1 << 20, 'e'));
}

TEST(CommandTest, ChildStartsWithoutOurDescriptorsAndSignalDispositions)
{
    const int inherited = ::open("/dev/null", O_RDONLY); // deliberately without close-on-exec
    ASSERT_GE(inherited, 0);
    // An ignored signal stays ignored across exec, unlike one with a handler, so the child is
    // affected unless the disposition is reset for it.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    const LogCapture log;
    const std::string probe = "/proc/self/fd/" + std::to_string(inherited);
    EXPECT_EQ(runLine("if [ -e " + probe + " ]; then echo leaked; else echo closed; fi"), "closed\n");
    // With SIGPIPE still ignored, yes would complain about the closed pipe.
    EXPECT_EQ(runLine("yes | head -n 1"), "y\n");
    EXPECT_TRUE(log.errors().empty());
    std::signal(SIGPIPE, previous);
    ::close(inherited);
}

TEST(ShellQuotingTest, WordsReachTheShellLiterally)
{
    const TemporaryFolder folder;
    const std::string marker = (folder / "marker").string();
    const std::string words[] = {
        "plain",
        "with space",
        "it's",
        "'",
        "x; touch " + marker,
        "$(touch " + marker + ")",
        "`touch " + marker + "`",
        "' ; touch " + marker + " ; '",
        "$HOME \\ \" * ?",
        "",
    };
    for (const auto& word : words) {
        // The format adds no newline, so the output must equal the word exactly, including quotes,
        // blanks and the empty word.
        EXPECT_EQ(runLine("printf '%s' " + shellQuoted(word)), word);
        EXPECT_FALSE(std::filesystem::exists(marker)) << word;
    }
}

} // namespace
} // namespace wren
