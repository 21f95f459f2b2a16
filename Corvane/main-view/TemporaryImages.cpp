#include "Corvane/main-view/TemporaryImages.h"

#include <QDir>
#include <QSaveFile>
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
    return std::filesystem::path(QDir::tempPath().toStdString()) / "Corvane Images";
}

std::expected<std::filesystem::path, TemporaryImageError>
writeTemporaryImage(const std::filesystem::path& folder, const QString& fileName, const QByteArray& data)
{
    const std::filesystem::path itemFolder = folder / QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    std::error_code error;
    std::filesystem::create_directories(itemFolder, error);
    if (error || !std::filesystem::is_directory(itemFolder, error))
        return std::unexpected(TemporaryImageError::cannotCreateFolder);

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
