#pragma once

#include "command-line/SnapshotOptions.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace corvane {

// The command tree of `corv`: `snap`, the default, then `list`. The launcher parses with it to
// answer help, the version and command lines that do not fit without loading the tool's library;
// the library parses the same tree again to run the command, so both print the same texts.
class CorvCommands {
public:
    enum class Command { snap, list };

    SnapshotOptions snapshot;
    std::string listed = "theme"; // what `list` prints

    CorvCommands();
    ~CorvCommands();
    CorvCommands(const CorvCommands&) = delete;
    CorvCommands& operator=(const CorvCommands&) = delete;

    // Parses the arguments (without the program name). Help and the version are printed on
    // standard output and a command line that does not fit is told on standard error, each with
    // the exit status to end with; none when there is a command to run.
    std::optional<int> parse(const std::vector<std::string>& arguments);
    // The command a parse without an answer selected.
    Command command() const;

private:
    std::unique_ptr<CLI::App> root_;
    CLI::App* list_ = nullptr;

    void declareSnap();
    void declareList();
};

} // namespace corvane
