#include "command-line/CorvCommandLine.h"

#include "command-line/ListCommand.h"
#include "command-line/SnapshotCommand.h"
#include "command-line/StandardError.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <sstream>

namespace corvane {
namespace {

constexpr auto version = "0.1";

// The command tree of `corv`: `snap`, the default, then `list`.
struct CorvCommands {
    CLI::App root{"Corvane command line", "corv"};
    SnapshotCommand snapshot;
    ListCommand list;
    CLI::App* listCommand = nullptr;

    CorvCommands()
    {
        root.set_version_flag("--version", version);
        root.require_subcommand(0, 1);
        declareSnap();
        declareList();
    }

    void declareSnap()
    {
        auto& snap = *root.add_subcommand("snap", "");
        snap.add_option("--output", snapshot.output, "Output folder or filename")->capture_default_str();
        repeatable(snap.add_option("--attributes", snapshot.attributes,
                                   "Attribute preset name or JSON attribute string or path to JSON attributes file."));
        snap.add_option("--settings", snapshot.settings, "Path to a Corvane `snapshotsettings` file.");
        snap.add_option("--language", snapshot.language, "Langage used to highlight code. Leave empty to auto detect.");
        repeatable(snap.add_option("--theme", snapshot.theme, "Build-in theme name or path to a JSON theme file."));
        snap.add_flag("--from-pasteboard", snapshot.fromPasteboard, "Take content from pasteboard.");
        snap.add_flag("--to-pasteboard", snapshot.toPasteboard, "Put generated snaphot in pasteboard.");
        snap.add_flag("--to-standard-output", snapshot.toStandardOutput, "Output to stdout");
        snap.add_flag("--overwrite", snapshot.overwrite, "Overwrite output path is exists");
        snap.add_option("content", snapshot.content, "Text to \"snapshot\" or image path");
    }

    void declareList()
    {
        listCommand = root.add_subcommand("list", "Print list of built-in stuff");
        listCommand->set_version_flag("--version", version);
        listCommand->add_option("stuff", list.stuff, "theme or gradient or attributes or language")->capture_default_str();
    }

    // One value per occurrence, every occurrence kept in command-line order.
    static void repeatable(CLI::Option* option)
    {
        option->expected(1)->allow_extra_args(false)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    }
};

bool isRootRequest(const std::string& argument)
{
    static constexpr std::array<std::string_view, 5> names{"snap", "list", "--help", "-h", "--version"};
    return std::find(names.begin(), names.end(), argument) != names.end();
}

// `snap` is the default command: a command line that names no command is one for `snap`.
std::vector<std::string> withDefaultCommand(std::vector<std::string> arguments)
{
    if (arguments.empty() || !isRootRequest(arguments.front())) arguments.insert(arguments.begin(), "snap");
    return arguments;
}

void printOut(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

int usageError(const CLI::App& root, const CLI::ParseError& error)
{
    std::ostringstream message;
    message << "Error: " << error.what() << "\n" << root.help();
    const std::string text = message.str();
    std::fwrite(text.data(), 1, text.size(), stderr);
    return exitUsage;
}

int finish(const CommandResult& result)
{
    if (result) return exitSuccess;
    if (result.error().error) printMessage("Error: " + *result.error().error);
    return result.error().status;
}

// Help and the version, printed; none when the command line asks for neither. A command line that
// does not fit is left to the run, which tells so.
std::optional<int> parse(CorvCommands& commands, const std::vector<std::string>& arguments)
{
    // CLI11 takes the arguments last to first.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        commands.root.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        printOut(commands.root.help());
        return exitSuccess;
    } catch (const CLI::CallForVersion&) {
        printOut(std::string(version) + "\n");
        return exitSuccess;
    }
    return std::nullopt;
}

} // namespace

std::optional<int> answerWithoutStarting(const std::vector<std::string>& arguments)
{
    CorvCommands commands;
    try {
        return parse(commands, withDefaultCommand(arguments));
    } catch (const CLI::ParseError&) {
        return std::nullopt;
    }
}

int runCorv(std::vector<std::string> arguments)
{
    CorvCommands commands;
    arguments = withDefaultCommand(std::move(arguments));
    try {
        if (const auto answered = parse(commands, arguments)) return *answered;
    } catch (const CLI::ParseError& error) {
        return usageError(commands.root, error);
    }
    try {
        if (commands.listCommand->parsed()) {
            commands.list.run();
            return exitSuccess;
        }
        // Every other command line was made one for snap.
        return finish(commands.snapshot.run());
    } catch (const std::exception& error) {
        printMessage(std::string("Error: ") + error.what());
        return exitFailure;
    }
}

} // namespace corvane
