#pragma once

#include "command-line/CommandExit.h"

#include <string>
#include <string_view>

namespace corvane {

// The tool's messages: each one line on standard error, written at once.
void printMessage(std::string_view message);

// How much of an argument a message quotes.
inline constexpr long quotedArgumentLength = 60;

// A text of the user's as it may stand in a one-line message: control characters (line breaks,
// terminal escapes) become spaces, and a text longer than `length` characters (unless negative)
// is cut short with "...".
std::string printableText(std::string_view text, long length = -1);

// Prints the message and gives the stop with that status that follows it.
CommandExit stopAfterMessage(std::string_view message, int status = exitFailure);

} // namespace corvane
