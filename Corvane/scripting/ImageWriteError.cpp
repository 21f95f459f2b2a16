/*
 * Words a failed picture write: the code picks the description, the system's error number the
 * reason.
 */
#include "Corvane/scripting/ImageWriteError.h"

#include <cstring>

namespace corvane {

std::string errorDescription(const ImageWriteError& error)
{
    switch (error.code) {
    case ImageWriteError::Code::missingData: return "The picture could not be encoded.";
    case ImageWriteError::Code::cannotWrite: return "The picture file could not be written.";
    }
    return "The picture could not be written.";
}

std::optional<std::string> errorFailureReason(const ImageWriteError& error)
{
    // Zero stands for no recorded system error, for which strerror would name no failure.
    if (error.code == ImageWriteError::Code::cannotWrite && error.systemError != 0)
        return std::strerror(error.systemError);
    return std::nullopt;
}

} // namespace corvane
