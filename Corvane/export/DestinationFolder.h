#pragma once

// Where the export's save panel opens, and whether a folder can take the exported file.

#include <QString>

#include <filesystem>
#include <optional>

namespace corvane {

// The folder of the last file chosen in this run, while it exists; before that the user's videos
// folder (XDG_VIDEOS_DIR of the user's folders), else the home folder.
std::filesystem::path startingFolder();
void rememberFolder(const std::filesystem::path& folder);
// Forgets the last folder chosen.
void forgetRememberedFolder();

// Why no file can be written at that path: its folder is missing, is no folder, or refuses a new
// file (tried with a hidden file that is removed at once). None when it can.
std::optional<QString> unwritableDestinationReason(const std::filesystem::path& file);

} // namespace corvane
