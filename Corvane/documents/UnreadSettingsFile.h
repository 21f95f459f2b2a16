#pragma once

#include "Corvane/services/ErrorPresenter.h"

#include <expected>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

namespace corvane {

// A document's settings file that could not be read whole opens with what could be read (the
// default look when nothing could); the file stays as it is until the user changes the document.
// Before that first change is written over it, the file is kept beside it under a free name:
// "snapshotSettings (unreadable).json", then "snapshotSettings (unreadable 2).json" and on. A hard
// link costs nothing whatever the file's size; where links are refused (a file system without
// them, a file of another user's) a copy is made, and a copy that stops half-way is removed. The
// kept file's path, or the system's own reason why it could not be kept.
std::expected<std::filesystem::path, std::error_code> keepUnreadSettingsFile(const std::filesystem::path& file);

// The keeping of one document's unread settings file, shared by the GUI thread (at the first
// change) and the saving thread (before each write over the file), so that the file is kept once,
// and written over only once it is. Any thread.
class UnreadSettingsFileKeeper {
public:
    // The kept file's path, keeping `file` now unless it was kept before; why it could not be.
    std::expected<std::filesystem::path, std::error_code> keep(const std::filesystem::path& file);
    // The path kept since the last call, so that the user is told once.
    std::optional<std::filesystem::path> takeNewlyKept();

private:
    std::mutex mutex_;
    std::optional<std::filesystem::path> kept_;
    bool newlyKept_ = false;
};

// What the user is told when it was kept, or could not be.
PresentableError keptSettingsFileNotice(const std::filesystem::path& kept);
PresentableError unkeptSettingsFileNotice(const std::filesystem::path& file, const std::error_code& error);

} // namespace corvane
