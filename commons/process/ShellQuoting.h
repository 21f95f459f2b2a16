#pragma once

#include <string>
#include <string_view>

namespace wren {

// The text as one word of a /bin/sh command line, taken literally: wrapped in single quotes,
// each single quote written as '\''. Nothing inside is expanded or executed.
std::string shellQuoted(std::string_view text);

} // namespace wren
