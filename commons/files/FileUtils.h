#pragma once

#include "commons/files/FileError.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wren {

// Temporary folders and files, and moving, copying, removing and cleaning items on disk.
class FileUtils {
public:
    FileUtils() = delete;

    // The user's temporary folder: TMPDIR when set, else /tmp.
    static std::filesystem::path temporaryDirectoryURL();
    // A new, empty, private folder in the temporary folder; failures are logged.
    static std::optional<std::filesystem::path> tempraryDirectory();
    // A path that does not exist yet (an upper-case UUID) inside a new temporary folder.
    static std::optional<std::filesystem::path> tempraryFile();

    // False, changing nothing, when something is at `to` and `overwrite` is not set. With
    // `overwrite` the item is placed beside the destination first and then swapped in, so a
    // failure leaves the old destination (and, for a move, the source) as it was.
    static std::expected<bool, FileError> moveItem(const std::filesystem::path& at, const std::filesystem::path& to,
                                                   bool overwrite);
    static std::expected<bool, FileError> copyItem(const std::filesystem::path& at, const std::filesystem::path& to,
                                                   bool overwrite);

    // Removes a file, or a folder with all it holds, when there is one.
    static std::expected<void, FileError> removeItemIfExists(const std::filesystem::path& at);
    // Removes every regular file below `at`, in sub-folders too, whose name is not in `keeping`;
    // folders stay. The first removal error stops the work.
    static std::expected<void, FileError> cleanDirectory(const std::filesystem::path& at,
                                                         const std::vector<std::string>& keeping);

    static std::string uuidString();
    static std::string lowercasedUUIDString();
};

} // namespace wren
