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
// them, a file of another user's) a copy is made under a hidden name and takes the kept name only
// once whole, never over a file there: a copy cut short, by a full disk or a killed process, never
// poses as the kept file. The kept file's path, or the system's own reason why it could not be.
// Takes as long as the copy: off the GUI thread.
std::expected<std::filesystem::path, std::error_code> keepUnreadSettingsFile(const std::filesystem::path& file);

// The keeping of one document's unread settings file, shared by the keep that the first change
// asks of the saving thread and each save before it writes over the file, so that the file is
// kept once, and written over only once it is. Any thread.
class UnreadSettingsFileKeeper {
public:
    // The kept file's path, keeping `file` now unless it was kept before; why it could not be.
    std::expected<std::filesystem::path, std::error_code> keep(const std::filesystem::path& file);
    // The path kept since the last call, so that the user is told once.
    std::optional<std::filesystem::path> takeNewlyKept();
    // Why the last keep failed; none once the file is kept.
    std::optional<std::error_code> failure() const;

private:
    mutable std::mutex mutex_;
    std::optional<std::filesystem::path> kept_;
    std::optional<std::error_code> failure_;
    bool newlyKept_ = false;
};

// What the user is told when it was kept, or could not be: the latter is the failure of the save
// that could not write, in its box.
PresentableError keptSettingsFileNotice(const std::filesystem::path& kept);
PresentableError unkeptSettingsFileNotice(const std::filesystem::path& file, const std::error_code& error);

} // namespace corvane
