#pragma once

// Our temporary folders in the temporary folder are named "wren-", then the id of the process
// that made them and the time it started (which tells it from a later process given the same id),
// then six letters of their own: "wren-4711-98231-Ab3xYz". A folder whose process has ended holds
// what that process left: a recording cut short, an export that was killed. Those are taken up or
// removed at the next start; the folders of a process that still runs are never touched.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace wren {

inline constexpr std::string_view temporaryFolderPrefix = "wren-";

// The mkdtemp pattern of a new folder of this process in `base`.
std::string temporaryFolderPattern(const std::filesystem::path& base);

enum class TemporaryFolderOwner {
    thisProcess,
    running, // another process that still runs
    ended,
    unknown, // not named after its process (a folder made before they were), or not ours
};
TemporaryFolderOwner temporaryFolderOwner(const std::filesystem::path& folder);

// Our folders in `base` (the user's own, real folders, not links) whose process has ended, in
// name order.
std::vector<std::filesystem::path> endedTemporaryFolders(const std::filesystem::path& base);

} // namespace wren
