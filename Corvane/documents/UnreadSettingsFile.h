#pragma once

#include "Corvane/services/ErrorPresenter.h"

#include <expected>
#include <filesystem>
#include <system_error>

namespace corvane {

// A document's settings file that could not be read whole opens with what could be read (the
// default look when nothing could); the file stays as it is until the user changes the document.
// Before that first change is written over it, the file is kept beside it under a free name:
// "snapshotSettings (unreadable).json", then "snapshotSettings (unreadable 2).json" and on. A hard
// link costs nothing whatever the file's size; a file system without links gets a copy. The kept
// file's path, or why it could not be kept.
std::expected<std::filesystem::path, std::error_code> keepUnreadSettingsFile(const std::filesystem::path& file);

// What the user is told when it was kept, or could not be.
PresentableError keptSettingsFileNotice(const std::filesystem::path& kept);
PresentableError unkeptSettingsFileNotice(const std::filesystem::path& file, const std::error_code& error);

} // namespace corvane
