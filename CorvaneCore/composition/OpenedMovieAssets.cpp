/*
 * Turns the URLs of a recording's content into opened media files and analysed metadata, held
 * together in one object. open() fills that object and hands it out as const, and asset() then
 * searches the kept results.
 */
#include "CorvaneCore/composition/OpenedMovieAssets.h"

#include <QFile>

#include <algorithm>

namespace corvane {
namespace {

std::filesystem::path assetPath(const QUrl& url)
{
    // A URL without the file scheme gives its path alone: "/a/b.mov" stays "/a/b.mov".
    return (url.isLocalFile() ? url.toLocalFile() : url.path()).toStdString();
}

} // namespace

std::shared_ptr<const OpenedMovieAssets> OpenedMovieAssets::open(const MovieContent& content)
{
    auto opened = std::make_shared<OpenedMovieAssets>();
    for (const std::optional<QUrl>& url :
         {content.mainVideoAssetUrl, content.audioCommentAssetUrl, content.videoCommentAssetUrl}) {
        // asset() finds failed openings too, so a repeated URL is not tried again.
        if (!url || opened->asset(*url)) continue;
        opened->assets_.emplace_back(*url, openAsset(*url));
    }
    // Set even when the read gives null, so that holdsMetadata() can tell "read, but none" from
    // "not read".
    opened->metadataRead_ = true;
    opened->metadataUrl_ = content.metadataUrl;
    opened->metadata_ = readMetadata(content.metadataUrl);
    return opened;
}

const OpenedMovieAssets::OpenedAsset* OpenedMovieAssets::asset(const QUrl& url) const
{
    // The pointer returned leads into assets_ and must not outlive this object.
    const auto found = std::ranges::find(assets_, url, &std::pair<QUrl, OpenedAsset>::first);
    return found == assets_.end() ? nullptr : &found->second;
}

OpenedMovieAssets::OpenedAsset OpenedMovieAssets::openAsset(const QUrl& url) { return MediaAsset::open(assetPath(url)); }

std::shared_ptr<const Metadata> OpenedMovieAssets::readMetadata(const std::optional<QUrl>& url)
{
    if (!url) return nullptr;
    QFile file(QString::fromStdString(assetPath(*url).string()));
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    const QByteArray bytes = file.readAll();
    std::shared_ptr<Metadata> metadata = Metadata::import(std::string_view(bytes.constData(), bytes.size()));
    if (!metadata) return nullptr;
    metadata->buildMousePath(); // nothing without entries
    metadata->computeHotKeyRanges();
    return metadata;
}

} // namespace corvane
