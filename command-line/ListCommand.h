#pragma once

#include "command-line/CommandExit.h"

#include <optional>
#include <string>

namespace corvane {

// `corv list [stuff]`: prints the names of a built-in table or the highlighter's languages. A
// kind it does not know is refused with status 1, naming the kinds it knows.
struct ListCommand {
    std::string stuff;

    // The lines printed for `stuff`, each ending with a line feed; none for a kind it does not know.
    std::optional<std::string> listing() const;
    CommandResult run() const;
};

} // namespace corvane
