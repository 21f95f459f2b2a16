#pragma once

#include <optional>
#include <string>

namespace corvane {

// Why the movie module could not be opened.
enum class MovieModuleError {
    notFound,   // no module file where the programs' libraries are
    cannotOpen, // the dynamic loader refused it (a library it needs is missing, a symbol undefined)
    noEntry,    // the file is a library, but not the movie module
};

std::string errorDescription(MovieModuleError error);
std::optional<std::string> errorFailureReason(MovieModuleError error);

} // namespace corvane
