#pragma once

#include "Corvane/documents/DocumentsManager.h"

#include <filesystem>
#include <optional>

namespace corvane {

// The creation date of a package on a file system that keeps no birth time: fixed at first sight
// and kept in a marker inside the package. None when the folder cannot be examined.
std::optional<CreationDate> firstSightCreationDate(const std::filesystem::path& package);

} // namespace corvane
