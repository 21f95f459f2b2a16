#include "Corvane/documents/CorvaneDocument.h"

#include "Corvane/documents/CorvaneDocumentPrivate.h"
#include "commons/files/FileUtils.h"
#include "commons/logging/AppLogger.h"

#include <array>
#include <system_error>
#include <utility>

namespace corvane {

namespace fs = std::filesystem;

const QString defaultCodeSample = QStringLiteral("func greet() {\n    print(\"Hello World!\")\n}");

namespace {

// By the kind alone, never by the source file's own extension.
std::string_view assetExtension(AssetType kind)
{
    switch (kind) {
    case AssetType::mainVideo: return "mov";
    case AssetType::audioComment: return "m4a";
    case AssetType::videoComment: return "mov";
    case AssetType::metadata: return "data";
    case AssetType::subtitle: return "wtt";
    }
    return "data";
}

fs::path localPath(const QUrl& url)
{
    if (url.isLocalFile()) return fs::path(url.toLocalFile().toStdString());
    return fs::path(url.path(QUrl::FullyDecoded).toStdString());
}

// The media slots a document copies, in the order it copies them.
using MovieSlot = std::optional<QUrl> MovieContent::*;
constexpr std::array<std::pair<MovieSlot, AssetType>, 4> copiedSlots{{
    {&MovieContent::mainVideoAssetUrl, AssetType::mainVideo},
    {&MovieContent::audioCommentAssetUrl, AssetType::audioComment},
    {&MovieContent::videoCommentAssetUrl, AssetType::videoComment},
    {&MovieContent::metadataUrl, AssetType::metadata},
}};

void removeAsset(const fs::path& file)
{
    if (auto removed = wren::FileUtils::removeItemIfExists(file); !removed)
        wren::AppLogger::error("error removing file at " + file.string() + ": " + errorDescription(removed.error()));
}

} // namespace

std::optional<QUrl> assetUrl(const QUrl& stored, const std::optional<fs::path>& documentUrl)
{
    if (!documentUrl) return std::nullopt;
    const fs::path path = localPath(stored);
    const fs::path resolved = path.is_absolute() ? path : *documentUrl / assetsFolderName / path;
    return QUrl::fromLocalFile(QString::fromStdString(fs::absolute(resolved).lexically_normal().string()));
}

SnapshotContent resolvedContent(const ContentData& content, const std::optional<fs::path>& documentUrl)
{
    SnapshotContent resolved = content.content();
    auto* movie = std::get_if<MovieContent>(&resolved);
    if (!movie) return resolved;
    for (const auto& [slot, kind] : copiedSlots) {
        if (!(movie->*slot)) continue;
        if (auto url = assetUrl(*(movie->*slot), documentUrl)) movie->*slot = std::move(url);
    }
    std::map<std::string, QUrl> subtitles;
    for (const auto& [key, url] : movie->subtitles)
        if (auto file = assetUrl(url, documentUrl)) subtitles.emplace(key, std::move(*file));
    movie->subtitles = std::move(subtitles);
    return resolved;
}

std::expected<void, CorvaneDocumentError> CorvaneDocument::setContent(const SnapshotContent& content)
{
    std::vector<std::string> keptAssets;
    std::optional<MovieContent> movie;
    if (const auto* given = std::get_if<MovieContent>(&content)) {
        // Copied first: the given files may lie in this very "Assets", which is cleaned after.
        movie = *given;
        for (const auto& [slot, kind] : copiedSlots) {
            if (!((*movie).*slot)) continue;
            auto copied = copyMovieAsset((*movie).*slot, kind);
            if (!copied) {
                for (const auto& name : keptAssets) removeAsset(*d->documentUrl / assetsFolderName / name);
                return std::unexpected(copied.error());
            }
            (*movie).*slot = *copied;
            if (*copied) keptAssets.push_back(copied->value().path().toStdString());
        }
    }
    cleanAssets(keptAssets);

    // The record is replaced whole: the stored one is not read first (a new document has none yet).
    if (!d->contentData) d->contentData.emplace();
    ContentData& record = *d->contentData;
    record.reset();
    if (movie) {
        record.contentType = ContentType::video;
        record.movieContent = std::move(movie);
    } else if (const auto* text = std::get_if<QString>(&content)) {
        record.contentType = ContentType::text;
        record.text = *text;
    } else if (const auto* image = std::get_if<QImage>(&content); image && !image->isNull()) {
        record.contentType = ContentType::image;
        record.image = DocumentImage::fromImage(*image);
    } else {
        record.contentType = ContentType::text;
        record.text = defaultCodeSample;
    }
    record.hasChanges = true;
    contentDidChange();
    return {};
}

std::expected<void, CorvaneDocumentError> CorvaneDocument::updateCommentAssets(const MovieContent& comments)
{
    MovieContent fresh = comments;
    const std::optional<MovieContent> old = contentData().movieContent;

    // Both new files are in place before an old one goes, so a failed copy loses nothing.
    std::vector<MovieSlot> replaced;
    for (const auto& [slot, kind] : copiedSlots) {
        if (kind != AssetType::audioComment && kind != AssetType::videoComment) continue;
        if (!(fresh.*slot)) continue;
        auto copied = copyMovieAsset(fresh.*slot, kind);
        if (!copied) return std::unexpected(copied.error());
        fresh.*slot = *copied;
        replaced.push_back(slot);
    }
    for (MovieSlot slot : replaced) {
        if (!old || !((*old).*slot)) continue;
        if (const auto file = assetUrl(*((*old).*slot))) removeAsset(localPath(*file));
    }

    ContentData& record = *d->contentData;
    record.setAudioCommentUrl(fresh.audioCommentAssetUrl);
    record.setVideoCommentUrl(fresh.videoCommentAssetUrl);
    contentDidChange();
    return {};
}

SnapshotContent CorvaneDocument::resolvedContent() { return corvane::resolvedContent(contentData(), d->documentUrl); }

std::optional<QUrl> CorvaneDocument::assetUrl(const QUrl& stored) const
{
    return corvane::assetUrl(stored, d->documentUrl);
}

std::expected<std::optional<QUrl>, CorvaneDocumentError> CorvaneDocument::copyAsset(const fs::path& source,
                                                                                   AssetType kind)
{
    if (!d->documentUrl) return std::optional<QUrl>();
    const fs::path assets = *d->documentUrl / assetsFolderName;
    std::error_code ec;
    const auto status = fs::status(assets, ec);
    if (fs::exists(status) && !fs::is_directory(status)) return std::unexpected(CorvaneDocumentError::malformedDocument);
    if (!fs::exists(status) && !fs::create_directories(assets, ec) && ec)
        return std::unexpected(CorvaneDocumentError::cannotWrite);

    const std::string name = wren::FileUtils::lowercasedUUIDString() + "." + std::string(assetExtension(kind));
    const auto copied = wren::FileUtils::copyItem(source, assets / name, true);
    if (!copied) {
        wren::AppLogger::error(copied.error(), "copyAsset(_:index:)", __LINE__);
        return std::unexpected(CorvaneDocumentError::cannotCopyAsset);
    }
    if (!*copied) return std::unexpected(CorvaneDocumentError::cannotCopyAsset);
    return std::optional<QUrl>(QUrl(QString::fromStdString(name)));
}

std::expected<std::optional<QUrl>, CorvaneDocumentError> CorvaneDocument::copyMovieAsset(const std::optional<QUrl>& source,
                                                                                         AssetType kind)
{
    if (!source) return std::optional<QUrl>();
    // A bare name is a file of this package's "Assets".
    const auto file = source->isRelative() ? assetUrl(*source) : std::optional<QUrl>(*source);
    return copyAsset(localPath(file.value_or(*source)), kind);
}

void CorvaneDocument::cleanAssets(const std::vector<std::string>& keeping)
{
    if (!d->documentUrl) return;
    const fs::path assets = *d->documentUrl / assetsFolderName;
    std::error_code ec;
    if (!fs::is_directory(assets, ec)) return;
    if (auto cleaned = wren::FileUtils::cleanDirectory(assets, keeping); !cleaned)
        wren::AppLogger::error(cleaned.error(), "cleanAssets()", __LINE__);
}

void CorvaneDocument::contentDidChange()
{
    ++d->generation;
    scheduleThumbnailUpdate();
}

} // namespace corvane
