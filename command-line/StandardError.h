#pragma once

#include "command-line/CommandExit.h"

#include <string_view>

namespace corvane {

// The tool's messages: each one line on standard error, written at once.
void printMessage(std::string_view message);

// Prints the message and gives the stop with that status that follows it.
CommandExit stopAfterMessage(std::string_view message, int status = exitFailure);

} // namespace corvane
