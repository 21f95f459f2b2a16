#pragma once

#include <optional>
#include <string>

namespace corvane {

// Why a script's argument names no local file to read or write.
enum class LocalFileError {
    missing,  // no argument of that name
    notText,  // an argument that is neither a text nor a URL
    holdsNul, // a NUL character ("%00" in a URL), which ends a file name where the system reads it
    notLocal, // neither an absolute path nor a "file:" URL of this machine
};

std::string errorDescription(LocalFileError error);
std::optional<std::string> errorFailureReason(LocalFileError error);

} // namespace corvane
