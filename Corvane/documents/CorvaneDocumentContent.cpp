#include "Corvane/documents/CorvaneDocument.h"

#include "Corvane/documents/CorvaneDocumentPrivate.h"
#include "Corvane/documents/PackageFiles.h"
#include "commons/files/FileUtils.h"
#include "commons/logging/AppLogger.h"

#include <system_error>
#include <utility>

namespace corvane {

namespace fs = std::filesystem;

const QString defaultCodeSample = QStringLiteral("func greet() {\n    print(\"Hello World!\")\n}");

fs::path assetLocalPath(const QUrl& url)
{
    if (url.isLocalFile()) return fs::path(url.toLocalFile().toStdString());
    return fs::path(url.path(QUrl::FullyDecoded).toStdString());
}

namespace {

void removeAsset(const fs::path& file)
{
    if (auto removed = wren::FileUtils::removeItemIfExists(file); !removed)
        wren::AppLogger::error("error removing file at " + file.string() + ": " + errorDescription(removed.error()));
}

// The decoders open the media themselves: a pipe or a device there would block them for good, so
// it is left out (and logged). A missing file is theirs to report.
bool isOpenableAsset(const QUrl& url)
{
    const auto checked = checkPackageFile(assetLocalPath(url));
    return checked || checked.error() == RegularFileError::notFound;
}

} // namespace

std::optional<QUrl> assetUrl(const QUrl& stored, const std::optional<fs::path>& documentUrl)
{
    if (!documentUrl) return std::nullopt;
    const fs::path path = assetLocalPath(stored);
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
        if (!isOpenableAsset(*(movie->*slot))) movie->*slot = std::nullopt;
    }
    std::map<std::string, QUrl> subtitles;
    for (const auto& [key, url] : movie->subtitles)
        if (auto file = assetUrl(url, documentUrl); file && isOpenableAsset(*file))
            subtitles.emplace(key, std::move(*file));
    movie->subtitles = std::move(subtitles);
    return resolved;
}

std::expected<void, CorvaneDocumentError> CorvaneDocument::setContent(const SnapshotContent& content)
{
    if (const auto* movie = std::get_if<MovieContent>(&content)) return setMovieContent(*movie);
    cleanAssets();
    if (const auto* text = std::get_if<QString>(&content))
        setText(*text);
    else if (const auto* image = std::get_if<QImage>(&content); image && !image->isNull())
        setImage(*image);
    else
        setText(defaultCodeSample);
    return {};
}

// The record is replaced whole: the stored one is not read first (a new document has none yet).
ContentData& CorvaneDocument::emptiedContentData()
{
    if (!d->contentData) d->contentData.emplace();
    d->contentData->reset();
    return *d->contentData;
}

void CorvaneDocument::setText(const QString& text)
{
    ContentData& record = emptiedContentData();
    record.contentType = ContentType::text;
    record.text = text;
    record.hasChanges = true;
    contentDidChange();
}

void CorvaneDocument::setImage(const QImage& image)
{
    ContentData& record = emptiedContentData();
    record.contentType = ContentType::image;
    record.image = DocumentImage::fromImage(image);
    record.hasChanges = true;
    contentDidChange();
}

std::expected<void, CorvaneDocumentError> CorvaneDocument::setMovieContent(const MovieContent& given)
{
    // Copied before "Assets" is emptied: the given files may lie in this very folder. A copy that
    // fails takes the ones made before it along, and the document keeps its content.
    MovieContent movie = given;
    std::vector<std::string> copies;
    for (const auto& [slot, kind] : copiedSlots) {
        if (!(movie.*slot)) continue;
        auto copied = copyMovieAsset(movie.*slot, kind);
        if (!copied) {
            for (const auto& name : copies) removeAsset(*d->documentUrl / assetsFolderName / name);
            return std::unexpected(copied.error());
        }
        movie.*slot = *copied;
        if (*copied) copies.push_back(copied->value().path().toStdString());
    }
    cleanAssetsKeeping(copies);

    ContentData& record = emptiedContentData();
    record.contentType = ContentType::video;
    record.movieContent = std::move(movie);
    record.hasChanges = true;
    contentDidChange();
    return {};
}

void CorvaneDocument::adoptMovieContent(ContentData record)
{
    d->contentData = std::move(record);
    contentDidChange();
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
        if (const auto file = assetUrl(*((*old).*slot))) removeAsset(assetLocalPath(*file));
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
    if (isLinkedPackage(*d->documentUrl)) return std::unexpected(CorvaneDocumentError::linkedPackage);
    // A pipe or device given as media would block the copy for good.
    if (!checkPackageFile(source)) return std::unexpected(CorvaneDocumentError::cannotCopyAsset);
    if (auto package = makePackageIfMissing(); !package) return std::unexpected(package.error());
    const fs::path assets = *d->documentUrl / assetsFolderName;
    std::error_code ec;
    // A link in its place is not the package's own folder: nothing is copied where it points.
    const auto status = fs::symlink_status(assets, ec);
    if (fs::exists(status) && !fs::is_directory(status)) return std::unexpected(CorvaneDocumentError::malformedDocument);
    if (!fs::exists(status) && !fs::create_directory(assets, ec) && ec)
        return std::unexpected(writeError(ec.value()));

    const std::string name = wren::FileUtils::lowercasedUUIDString() + "." + std::string(assetExtension(kind));
    const auto copied = wren::FileUtils::copyItem(source, assets / name, true);
    if (!copied) {
        wren::AppLogger::error(copied.error(), "copyAsset(_:index:)", __LINE__);
        return std::unexpected(assetCopyError(copied.error().cause));
    }
    if (!*copied) return std::unexpected(CorvaneDocumentError::cannotCopyAsset);
    return std::optional<QUrl>(QUrl(QString::fromStdString(name)));
}

// The first file copied into a new document makes its package, whole, as a save would.
std::expected<void, CorvaneDocumentError> CorvaneDocument::makePackageIfMissing()
{
    std::error_code ec;
    if (fs::exists(fs::symlink_status(*d->documentUrl, ec))) return {};
    waitForSaves(); // one on its way may be making it
    if (fs::exists(fs::symlink_status(*d->documentUrl, ec))) return {};
    return write(state(), *d->documentUrl);
}

std::expected<std::optional<QUrl>, CorvaneDocumentError> CorvaneDocument::copyMovieAsset(const std::optional<QUrl>& source,
                                                                                         AssetType kind)
{
    if (!source) return std::optional<QUrl>();
    // A bare name is a file of this package's "Assets".
    const auto file = source->isRelative() ? assetUrl(*source) : std::optional<QUrl>(*source);
    return copyAsset(assetLocalPath(file.value_or(*source)), kind);
}

void CorvaneDocument::cleanAssets() { cleanAssetsKeeping({}); }

void CorvaneDocument::cleanAssetsKeeping(const std::vector<std::string>& keeping)
{
    if (!d->documentUrl) return;
    if (isLinkedPackage(*d->documentUrl)) {
        wren::AppLogger::error("package " + d->documentUrl->string() + " is a link: its assets are not removed");
        return;
    }
    const fs::path assets = *d->documentUrl / assetsFolderName;
    std::error_code ec;
    // A link in its place is not the package's own folder: what it points to is not cleaned.
    if (!fs::is_directory(fs::symlink_status(assets, ec))) return;
    // A failed clean-up is not told to the user, who has nothing to decide; it is logged, as the
    // one trace of why a package holds files that its content does not name.
    if (auto cleaned = wren::FileUtils::cleanDirectory(assets, keeping); !cleaned)
        wren::AppLogger::error(cleaned.error(), "cleanAssets()", __LINE__);
}

void CorvaneDocument::contentDidChange()
{
    ++d->generation;
    scheduleThumbnailUpdate();
}

} // namespace corvane
