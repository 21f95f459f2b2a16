#pragma once

#include <string_view>

namespace corvane {

// The tool's messages: each one line on standard error, written at once.
void printMessage(std::string_view message);

} // namespace corvane
