#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace wren {

// A failed file operation: what was tried, on which item (and towards which destination), and
// the system's reason.
struct FileError {
    enum class Code { cannotCreateDirectory, cannotRead, cannotMove, cannotCopy, cannotRemove, cannotWrite };

    Code code;
    std::filesystem::path path;
    std::filesystem::path destination; // empty unless the item was being moved or copied
    std::error_code cause;
};

std::string errorDescription(const FileError& error);
std::optional<std::string> errorFailureReason(const FileError& error);

} // namespace wren
