#pragma once

#include <string>

namespace corvane {

// `corv list [stuff]`: prints the names of a built-in table or the highlighter's languages.
struct ListCommand {
    std::string stuff;

    // The lines printed for `stuff`, each ending with a line feed.
    std::string listing() const;
    void run() const;
};

} // namespace corvane
