#include "Corvane/main-view/TemporaryImages.h"

#include "Corvane/services/AppConfig.h"

#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

namespace corvane {

std::string errorDescription(TemporaryImageError error)
{
    switch (error) {
    case TemporaryImageError::cannotCreateFolder: return "The folder of the picture file could not be created.";
    case TemporaryImageError::cannotWrite: return "The picture file could not be written.";
    }
    return "The picture file could not be written.";
}

std::optional<std::string> errorFailureReason(TemporaryImageError) { return std::nullopt; }

std::filesystem::path standardTemporaryImagesFolder()
{
    // A folder of the user's own: under the shared temporary folder another user could take the
    // name first, or put a link there that our writes would follow.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty()) return {};
    return std::filesystem::path(cache.toStdString()) / AppConfig::bundleIdentifier / "Images";
}

std::expected<std::filesystem::path, TemporaryImageError>
writeTemporaryImage(const std::filesystem::path& folder, const QString& fileName, const QByteArray& data)
{
    if (!folder.is_absolute()) return std::unexpected(TemporaryImageError::cannotCreateFolder);
    const std::filesystem::path itemFolder = folder / QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    std::error_code error;
    std::filesystem::create_directories(itemFolder, error);
    if (error || !std::filesystem::is_directory(itemFolder, error))
        return std::unexpected(TemporaryImageError::cannotCreateFolder);
    // The pictures are the user's: no one else may list or read them.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    if (error) return std::unexpected(TemporaryImageError::cannotCreateFolder);

    const std::filesystem::path file = itemFolder / fileName.toStdString();
    QSaveFile output(QString::fromStdString(file.string()));
    if (!output.open(QIODevice::WriteOnly) || output.write(data) != data.size() || !output.commit()) {
        std::filesystem::remove_all(itemFolder, error);
        return std::unexpected(TemporaryImageError::cannotWrite);
    }
    return file;
}

void removeTemporaryImages(const std::filesystem::path& folder)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code ignored;
        if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) std::filesystem::remove_all(entry.path(), ignored);
    }
}

} // namespace corvane
