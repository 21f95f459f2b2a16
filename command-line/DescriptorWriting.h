#pragma once

#include <string_view>

namespace corvane {

// Writes every byte to the open descriptor, going on after partial writes and interruptions.
// False on failure, with errno telling why.
bool writeAll(int descriptor, std::string_view bytes);

} // namespace corvane
