/*
 * Finds the base folder, appends the bundle identifier and makes the result on disk. Failures
 * travel as values up to applicationSupportDirectoryURL, which logs them and gives none.
 */
#include "Corvane/services/AppConfig.h"

#include "commons/logging/AppLogger.h"
#include "commons/text/Paths.h"
#include "platform/system/DefaultsStore.h"

#include <QStandardPaths>

#include <system_error>

namespace corvane {
namespace {

std::optional<std::filesystem::path> baseFolder()
{
    // An empty default counts as unset. A custom folder that cannot be made is not replaced by the
    // data folder; makeFolder fails later instead.
    const auto custom = DefaultsStore::standard().string(AppConfig::customApplicationSupportDirectoryKey);
    if (custom && !custom->isEmpty()) {
        const std::string path = wren::expandingTildeInPath(custom->toStdString());
        wren::AppLogger::info("Custom application folder : " + path);
        return std::filesystem::path(path);
    }
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) return std::nullopt;
    return std::filesystem::path(data.toStdString());
}

} // namespace

std::expected<std::filesystem::path, AppFolderFailure> makeFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Existing folders are no error to create_directories, so this confirms that a directory
    // really stands there; if not, not_a_directory replaces whatever is_directory reported.
    if (!error && !std::filesystem::is_directory(folder, error))
        error = std::make_error_code(std::errc::not_a_directory);
    if (error) return std::unexpected(AppFolderFailure{AppFolderError::cannotCreateFolder, folder, error.message()});
    return folder;
}

std::expected<std::filesystem::path, AppFolderFailure> AppConfig::locateApplicationSupportDirectory()
{
    const auto base = baseFolder();
    if (!base) return std::unexpected(AppFolderFailure{AppFolderError::noBaseFolder, {}, {}});
    // The identifier is appended to a custom base too: "/data" gives "/data/com.wrenfold.Corvane".
    return makeFolder(*base / bundleIdentifier);
}

std::optional<std::filesystem::path> AppConfig::applicationSupportDirectoryURL()
{
    auto folder = locateApplicationSupportDirectory();
    if (folder) return *folder;
    logFolderFailure(folder.error(), "applicationSupportDirectoryURL", __LINE__);
    return std::nullopt;
}

} // namespace corvane
