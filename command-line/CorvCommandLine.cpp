/*
 * Takes one command line from parsing to an exit status: a status from the parse ends it at once,
 * otherwise the selected command runs on the values the parse filled in.
 */
#include "command-line/CorvCommandLine.h"

#include "command-line/CorvCommands.h"
#include "command-line/ListCommand.h"
#include "command-line/SnapshotCommand.h"
#include "command-line/StandardError.h"

#include <exception>

namespace corvane {
namespace {

int finish(const CommandResult& result)
{
    if (result) return exitSuccess;
    // Without an error text the command has printed its own message, so only the status is passed
    // on.
    if (result.error().error) printMessage("Error: " + *result.error().error);
    return result.error().status;
}

} // namespace

int runCorv(const std::vector<std::string>& arguments)
{
    CorvCommands commands;
    if (const auto answered = commands.parse(arguments)) return *answered;
    // Parsing stays outside this try, so an exception from there reaches the caller.
    try {
        if (commands.command() == CorvCommands::Command::list) return finish(ListCommand{commands.listed}.run());
        return finish(SnapshotCommand{commands.snapshot}.run());
    } catch (const std::exception& error) {
        printMessage(std::string("Error: ") + error.what());
        return exitFailure;
    }
}

} // namespace corvane
