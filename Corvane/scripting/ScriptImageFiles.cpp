#include "Corvane/scripting/ScriptImageFiles.h"

#include "Corvane/main-view/TemporaryImages.h"
#include "commons/logging/AppLogger.h"
#include "platform/graphics/PngEncoder.h"

#include <QCryptographicHash>

namespace corvane {
namespace {

constexpr int saveImageLogLine = 467;

} // namespace

std::filesystem::path ScriptImageFiles::folder()
{
    const std::filesystem::path images = standardTemporaryImagesFolder();
    if (images.empty()) return {};
    return images.parent_path() / "ScriptImages";
}

std::optional<QUrl> ScriptImageFiles::saveImageToTempFile(const QImage& image)
{
    if (image.isNull()) return std::nullopt;
    // PNG, which the program's own readers take back without loss.
    const auto png = encodePng(image);
    if (!png || png->isEmpty()) return std::nullopt;
    // Named after the bytes: the same picture read again finds its file, another never shares it.
    const QString name = QString::fromLatin1(QCryptographicHash::hash(*png, QCryptographicHash::Sha256).toHex()) +
        QStringLiteral(".png");
    const auto file = keepTemporaryImage(folder(), name, *png);
    if (!file) {
        wren::AppLogger::error(file.error(), "saveImageToTempFile()", saveImageLogLine);
        return std::nullopt;
    }
    return QUrl::fromLocalFile(QString::fromStdString(file->string()));
}

void ScriptImageFiles::removeAtLaunch()
{
    if (const auto images = folder(); !images.empty()) removeTemporaryImages(images);
}

void ScriptImageFiles::removeAtExit()
{
    if (const auto images = folder(); !images.empty()) removeOwnTemporaryImages(images);
}

} // namespace corvane
