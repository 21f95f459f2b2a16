/*
 * Creates temporary folders and names, removes and cleans items, and hands moves and copies to
 * transferItem(). Both temporary functions go through makeTemporaryDirectory(), log its failure
 * and return nothing, while the disk operations return a FileError for the caller to handle. The
 * folders made here belong to the caller, who has to remove them.
 */
#include "commons/files/FileUtils.h"

#include "commons/files/ItemTransfer.h"
#include "commons/files/TemporaryFolders.h"
#include "commons/logging/AppLogger.h"

#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace wren {
namespace {

namespace fs = std::filesystem;

// The lines under which these failures have always been logged.
constexpr int tempraryDirectoryLogLine = 37;
constexpr int tempraryFileLogLine = 56;

// mkdtemp makes a uniquely named folder that only the user can enter.
std::expected<fs::path, FileError> makeTemporaryDirectory()
{
    const fs::path base = FileUtils::temporaryDirectoryURL();
    // Named after this process, so that what it holds when the process has ended is taken up at
    // the next start.
    std::string pattern = temporaryFolderPattern(base);
    // mkdtemp replaces the X's in the string itself, so afterwards `pattern` holds the real folder
    // name.
    if (!::mkdtemp(pattern.data()))
        return std::unexpected(FileError{FileError::Code::cannotCreateDirectory, base, {}, {errno, std::system_category()}});
    return fs::path(pattern);
}

bool isKept(const fs::path& file, const std::vector<std::string>& keeping)
{
    // Only the last path component is compared, exactly, so a kept name is spared in every
    // sub-folder.
    return std::ranges::find(keeping, file.filename().string()) != keeping.end();
}

// Regular files only (not what a symbolic link points to), collected before anything is removed.
std::vector<fs::path> filesToClean(const fs::path& at, const std::vector<std::string>& keeping)
{
    std::vector<fs::path> files;
    std::error_code ec;
    fs::recursive_directory_iterator it(at, fs::directory_options::skip_permission_denied, ec);
    // A folder that is missing counts as already clean: cleanDirectory() then gets an empty list
    // and succeeds.
    if (ec) return files; // nothing to walk
    // A failed increment turns the iterator into the end iterator. The loop stops there, and the
    // files found so far are still returned and removed.
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code statusError;
        const auto status = it->symlink_status(statusError);
        if (!statusError && status.type() == fs::file_type::regular && !isKept(it->path(), keeping))
            files.push_back(it->path());
    }
    if (ec) AppLogger::error(FileError{FileError::Code::cannotRead, at, {}, ec}, "cleanDirectory(at:keeping:)", __LINE__);
    return files;
}

} // namespace

fs::path FileUtils::temporaryDirectoryURL()
{
    const char* folder = std::getenv("TMPDIR");
    // An empty TMPDIR is treated like one that is not set.
    return folder && *folder ? fs::path(folder) : fs::path("/tmp");
}

std::optional<fs::path> FileUtils::tempraryDirectory()
{
    auto directory = makeTemporaryDirectory();
    if (!directory) {
        AppLogger::error(directory.error(), "tempraryDirectory()", tempraryDirectoryLogLine);
        return std::nullopt;
    }
    return *directory;
}

std::optional<fs::path> FileUtils::tempraryFile()
{
    // Calls the helper rather than tempraryDirectory(), so that a failure is logged once and under
    // this function's name.
    const auto directory = makeTemporaryDirectory();
    if (!directory) {
        AppLogger::error(directory.error(), "tempraryFile()", tempraryFileLogLine);
        return std::nullopt;
    }
    // Only the folder exists at this point; whoever uses the path creates the file. To clean up,
    // remove the parent folder, not just the file.
    return *directory / uuidString();
}

std::expected<bool, FileError> FileUtils::moveItem(const fs::path& at, const fs::path& to, bool overwrite)
{
    return transferItem(at, to, overwrite, TransferMode::move, "moveItem(at:to:overwrite:)");
}

std::expected<bool, FileError> FileUtils::copyItem(const fs::path& at, const fs::path& to, bool overwrite)
{
    return transferItem(at, to, overwrite, TransferMode::copy, "copyItem(at:to:overwrite:)");
}

std::expected<void, FileError> FileUtils::removeItemIfExists(const fs::path& at)
{
    std::error_code ec;
    // remove_all reports no error for a missing path, and removes a symbolic link itself rather
    // than its target.
    fs::remove_all(at, ec);
    if (ec) return std::unexpected(FileError{FileError::Code::cannotRemove, at, {}, ec});
    return {};
}

std::expected<void, FileError> FileUtils::cleanDirectory(const fs::path& at, const std::vector<std::string>& keeping)
{
    for (const auto& file : filesToClean(at, keeping)) {
        std::error_code ec;
        // A file that vanished since the listing is no error. Files removed before a failure stay
        // removed.
        fs::remove(file, ec);
        if (ec) return std::unexpected(FileError{FileError::Code::cannotRemove, file, {}, ec});
    }
    return {};
}

std::string FileUtils::uuidString()
{
    // QUuid prints lower-case digits, so the upper case has to be asked for.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
}

std::string FileUtils::lowercasedUUIDString()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString();
}

} // namespace wren
