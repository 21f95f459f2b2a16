/*
 * Turns a FileError into text for people: one sentence for what failed, and separately the
 * system's reason.
 */
#include "commons/files/FileError.h"

namespace wren {
namespace {

std::string quoted(const std::filesystem::path& path)
{
    return '"' + path.string() + '"';
}

} // namespace

std::string errorDescription(const FileError& error)
{
    switch (error.code) {
    case FileError::Code::cannotCreateDirectory:
        // The path here is the folder that was to hold the new one, hence "in".
        return "A folder could not be created in " + quoted(error.path) + ".";
    case FileError::Code::cannotRead: return quoted(error.path) + " could not be read.";
    case FileError::Code::cannotMove:
        return quoted(error.path) + " could not be moved to " + quoted(error.destination) + ".";
    case FileError::Code::cannotCopy:
        return quoted(error.path) + " could not be copied to " + quoted(error.destination) + ".";
    case FileError::Code::cannotRemove: return quoted(error.path) + " could not be removed.";
    case FileError::Code::cannotWrite: return quoted(error.path) + " could not be written.";
    }
    // Reached only by a value outside the enumeration. Without a default case, compilers can warn
    // when a new code is not handled above.
    return "The file operation on " + quoted(error.path) + " failed.";
}

std::optional<std::string> errorFailureReason(const FileError& error)
{
    // An error code of zero means that no system reason was recorded.
    if (!error.cause) return std::nullopt;
    return error.cause.message();
}

} // namespace wren
