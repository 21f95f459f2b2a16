#pragma once

#include <filesystem>
#include <system_error>

namespace wren {

// Copies a file, a folder with all it holds, or a symbolic link (as a link) to a path where
// nothing is yet. A failure gives the system's own error: a full disk is ENOSPC, where
// std::filesystem::copy says "Input/output error" (and takes a copy cut short by a file size limit
// for a whole one). What was copied before a failure stays for the caller to remove.
std::error_code copyItemTree(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace wren
