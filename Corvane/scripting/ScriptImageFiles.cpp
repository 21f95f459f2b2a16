#include "Corvane/scripting/ScriptImageFiles.h"

#include "Corvane/main-view/TemporaryImages.h"
#include "commons/logging/AppLogger.h"
#include "platform/graphics/PngEncoder.h"

#include <QCryptographicHash>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include <unistd.h>

namespace corvane {
namespace {

constexpr int saveImageLogLine = 467;

// The file each picture of this run was written to, by the picture's cache key: a string value
// read again finds its pictures' files without encoding them again.
struct WrittenPicture {
    std::filesystem::path file;
    std::uintmax_t size = 0;

    // Still there as written: a regular file, not a link, of its size.
    bool isThere() const
    {
        std::error_code error;
        return std::filesystem::symlink_status(file, error).type() == std::filesystem::file_type::regular &&
               std::filesystem::file_size(file, error) == size && !error;
    }
};

struct WrittenPictures {
    std::mutex lock;
    std::unordered_map<qint64, WrittenPicture> files;
};

WrittenPictures& writtenPictures()
{
    static WrittenPictures written;
    return written;
}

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
    WrittenPictures& written = writtenPictures();
    {
        const std::lock_guard guard(written.lock);
        if (const auto found = written.files.find(image.cacheKey());
            found != written.files.end() && found->second.isThere())
            return QUrl::fromLocalFile(QString::fromStdString(found->second.file.string()));
    }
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
    const std::lock_guard guard(written.lock);
    written.files.insert_or_assign(image.cacheKey(), WrittenPicture{*file, std::uintmax_t(png->size())});
    return QUrl::fromLocalFile(QString::fromStdString(file->string()));
}

bool ScriptImageFiles::hasFile(const QImage& image)
{
    if (image.isNull()) return true; // nothing to write
    WrittenPictures& written = writtenPictures();
    const std::lock_guard guard(written.lock);
    const auto found = written.files.find(image.cacheKey());
    return found != written.files.end() && found->second.isThere();
}

void ScriptImageFiles::removeFiles(const std::vector<QImage>& dropped, const std::vector<QImage>& kept)
{
    std::vector<std::filesystem::path> files;
    {
        WrittenPictures& written = writtenPictures();
        const std::lock_guard guard(written.lock);
        std::set<qint64> keptPictures;
        std::set<std::filesystem::path> keptFiles;
        for (const QImage& picture : kept)
            if (const auto found = written.files.find(picture.cacheKey()); found != written.files.end()) {
                keptPictures.insert(found->first);
                keptFiles.insert(found->second.file);
            }
        for (const QImage& picture : dropped) {
            const auto found = written.files.find(picture.cacheKey());
            if (found == written.files.end() || keptPictures.contains(found->first)) continue;
            if (!keptFiles.contains(found->second.file)) files.push_back(found->second.file);
            written.files.erase(found);
        }
    }
    for (const std::filesystem::path& file : files) {
        std::error_code ignored; // already gone, or never written: nothing to remove
        std::filesystem::remove(file, ignored);
    }
}

qsizetype ScriptImageFiles::fileUrlLength()
{
    const std::filesystem::path images = folder();
    if (images.empty()) return 0;
    // In this process's folder, a SHA-256 in hex and the extension, as saveImageToTempFile() names a file.
    const std::filesystem::path file = images / std::to_string(::getpid()) / (std::string(64, '0') + ".png");
    return QUrl::fromLocalFile(QString::fromStdString(file.string())).toString(QUrl::FullyEncoded).size();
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
