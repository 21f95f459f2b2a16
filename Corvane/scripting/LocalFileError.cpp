/*
 * Words the reasons an argument names no local file; the description says it all, so no error has
 * a failure reason.
 */
#include "Corvane/scripting/LocalFileError.h"

namespace corvane {

std::string errorDescription(LocalFileError error)
{
    switch (error) {
    case LocalFileError::missing: return "No file is given.";
    case LocalFileError::notText: return "The file is given neither as a text nor as a URL.";
    case LocalFileError::holdsNul: return "The file's name holds a NUL character (%00), which no file name can.";
    case LocalFileError::notLocal: return "The file is neither an absolute path nor a file: URL of this machine.";
    }
    // Serves only a value outside the enumerators, each of which returns above.
    return "No local file is given.";
}

std::optional<std::string> errorFailureReason(LocalFileError) { return std::nullopt; }

} // namespace corvane
