/*
 * Declares the options of `snap` and `list` with CLI11 and turns a command line into either a
 * finished answer or a command to run. The constructor binds the options to `snapshot` and
 * `listed`, so parse fills those fields in place, and command asks the tree which of the two was
 * selected. Call parse first, and go on to command only when it gives no status.
 */
#include "command-line/CorvCommands.h"

#include "command-line/CommandExit.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>
#include <string_view>

namespace corvane {
namespace {

constexpr auto corvVersion = "0.1";

// One value per occurrence, every occurrence kept in command-line order.
void repeatable(CLI::Option* option)
{
    // Each occurrence takes one word, so in `--theme a --theme b text` the word `text` is left for
    // the content.
    option->expected(1)->allow_extra_args(false)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

bool isRootRequest(const std::string& argument)
{
    // Compared with the first argument only. A new command or root flag must be added here too, or
    // its command line is handed to `snap`.
    static constexpr std::array<std::string_view, 5> names{"snap", "list", "--help", "-h", "--version"};
    return std::find(names.begin(), names.end(), argument) != names.end();
}

// `snap` is the default command: a command line that names no command is one for `snap`.
std::vector<std::string> withDefaultCommand(std::vector<std::string> arguments)
{
    // `hello` becomes `snap hello`, and an empty command line becomes `snap` alone.
    if (arguments.empty() || !isRootRequest(arguments.front())) arguments.insert(arguments.begin(), "snap");
    return arguments;
}

void writeText(std::FILE* stream, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

} // namespace

CorvCommands::CorvCommands() : root_(std::make_unique<CLI::App>("Corvane command line", "corv"))
{
    root_->set_version_flag("--version", corvVersion);
    root_->require_subcommand(0, 1);
    declareSnap();
    declareList();
}

// Defaulted here, where CLI::App is complete: unique_ptr cannot delete the type that the header
// only declares.
CorvCommands::~CorvCommands() = default;

// The options keep references to the fields of `snapshot`, so this object must stay in place until
// parsing is done.
void CorvCommands::declareSnap()
{
    auto& snap = *root_->add_subcommand("snap", "");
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

void CorvCommands::declareList()
{
    list_ = root_->add_subcommand("list", "Print list of built-in stuff");
    // The root's version flag does not apply to words after `list`, so the command carries its
    // own.
    list_->set_version_flag("--version", corvVersion);
    list_->add_option("stuff", listed, "theme or gradient or attributes or language")->capture_default_str();
}

std::optional<int> CorvCommands::parse(const std::vector<std::string>& arguments)
{
    const std::vector<std::string> commandLine = withDefaultCommand(arguments);
    // CLI11 takes the arguments last to first.
    std::vector<std::string> reversed(commandLine.rbegin(), commandLine.rend());
    // CLI11 reports help and version as exceptions derived from ParseError, so their handlers must
    // come before the general one.
    try {
        root_->parse(reversed);
    } catch (const CLI::CallForHelp&) {
        writeText(stdout, root_->help());
        return exitSuccess;
    } catch (const CLI::CallForVersion&) {
        writeText(stdout, std::string(corvVersion) + "\n");
        return exitSuccess;
    } catch (const CLI::ParseError& error) {
        std::ostringstream message;
        message << "Error: " << error.what() << "\n" << root_->help();
        writeText(stderr, message.str());
        return exitUsage;
    }
    return std::nullopt;
}

CorvCommands::Command CorvCommands::command() const
{
    // Every other command line was made one for snap.
    return list_->parsed() ? Command::list : Command::snap;
}

} // namespace corvane
