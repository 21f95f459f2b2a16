/*
 * Picks the folder where a save dialog starts and tests whether a destination can take a new file.
 * The remembered folder is one process-wide value guarded by folderLock, and startingFolder checks
 * it again on each call, so a folder deleted meanwhile falls through to the next choice. The
 * writability test creates and removes a real file, then words the error through the export
 * failure texts.
 */
#include "Corvane/export/DestinationFolder.h"

#include "Corvane/export/ExportFailure.h"
#include "commons/files/FileUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <system_error>

namespace corvane {
namespace {

std::mutex folderLock;
std::filesystem::path& rememberedFolder()
{
    static std::filesystem::path folder;
    return folder;
}

bool isFolder(const std::filesystem::path& path)
{
    // The error_code overload keeps a failed lookup from throwing; a path that cannot be examined
    // counts as no folder.
    std::error_code ignored;
    return !path.empty() && std::filesystem::is_directory(path, ignored);
}

// The error of creating a new file in the folder; none when it could be created.
std::error_code newFileError(const std::filesystem::path& folder)
{
    const auto probe = folder / (".corvane-export-" + wren::FileUtils::lowercasedUUIDString());
    // O_EXCL makes the call fail if the name exists, so no existing file is ever opened and then
    // unlinked below.
    const int descriptor = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0) return {errno, std::system_category()};
    ::close(descriptor);
    ::unlink(probe.c_str());
    return {};
}

} // namespace

std::filesystem::path startingFolder()
{
    {
        const std::lock_guard lock(folderLock);
        if (isFolder(rememberedFolder())) return rememberedFolder();
    }
    const std::filesystem::path videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation).toStdString();
    if (isFolder(videos)) return videos;
    return QDir::homePath().toStdString();
}

void rememberFolder(const std::filesystem::path& folder)
{
    const std::lock_guard lock(folderLock);
    rememberedFolder() = folder;
}

void forgetRememberedFolder()
{
    // An empty path fails isFolder, so startingFolder moves on to the videos folder.
    rememberFolder({});
}

std::optional<QString> unwritableDestinationReason(const std::filesystem::path& file)
{
    const std::filesystem::path folder = file.parent_path();
    std::error_code error;
    if (!isFolder(folder)) {
        std::error_code statusError;
        error = std::filesystem::exists(folder, statusError) ? std::make_error_code(std::errc::not_a_directory)
                                                             : std::make_error_code(std::errc::no_such_file_or_directory);
        // Puts the errno value in the system category, the one newFileError uses, so both branches
        // hand on the same kind of error.
        error = {error.value(), std::system_category()};
    } else {
        error = newFileError(folder);
    }
    if (!error) return std::nullopt;
    const auto text = exportFailureCauseText(exportFailureCause(error), error);
    return QString::fromStdString(text.value_or(error.message()));
}

} // namespace corvane
