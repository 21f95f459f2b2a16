/*
 * Quotes text for the shell, closing and reopening the quotes around each single quote: it's
 * becomes 'it'\''s'.
 */
#include "commons/process/ShellQuoting.h"

namespace wren {

std::string shellQuoted(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.push_back('\'');
    for (const char c : text) {
        if (c == '\'') quoted.append("'\\''");
        else quoted.push_back(c);
    }
    quoted.push_back('\'');
    return quoted;
}

} // namespace wren
