// "content.data": a keyed archive of one record, with each key's one allowed type.
#include "Corvane/documents/ContentData.h"

#include "commons/logging/AppLogger.h"
#include "platform/graphics/ImageDecoding.h"
#include "platform/system/KeyedArchive.h"

namespace corvane {
namespace {

const QString rootClass = QStringLiteral("ContentData");

// The archive's keys.
const QString contentTypeKey = QStringLiteral("contentType");
const QString textKey = QStringLiteral("text");
const QString imageKey = QStringLiteral("image");
const QString mainVideoKey = QStringLiteral("mainVideoAssetUrl");
const QString audioCommentKey = QStringLiteral("audioCommentUrl");
const QString videoCommentKey = QStringLiteral("videoCommentUrl");
const QString metadataKey = QStringLiteral("metadataUrl");

// Whether the bytes run to their format's end: a PNG cut short ends before its closing chunk.
bool isWholePicture(const QByteArray& bytes)
{
    static const QByteArray pngStart = QByteArray::fromHex("89504e470d0a1a0a");
    static const QByteArray pngEnd = QByteArray::fromHex("0000000049454e44ae426082");
    return !bytes.startsWith(pngStart) || bytes.endsWith(pngEnd);
}

// The picture of the archive, decoded whole: a picture cut short (its header and first rows
// whole) would otherwise be kept and written back at the next save. What does not decode is left
// out, and said. It is read within the same pixel limit as a still is taken and drawn with, so
// that the largest still the program takes comes back after a restart.
std::shared_ptr<const DocumentImage> archivedImage(const QByteArray& bytes)
{
    auto picture = decodeImage(bytes);
    if (!picture || !isWholePicture(bytes)) {
        const std::string reason = picture ? "the picture is cut short"
                                           : errorDescription(picture.error()) + " "
                                                 + errorFailureReason(picture.error()).value_or("");
        wren::AppLogger::error("the picture of a content record does not decode and is left out: " + reason);
        return nullptr;
    }
    return DocumentImage::fromDecodedBytes(bytes, std::move(*picture));
}

struct ArchivedUrls {
    std::optional<QUrl> mainVideo, audioComment, videoComment, metadata;
};

std::expected<ArchivedUrls, KeyedArchiveError> archivedUrls(const KeyedArchiveReader& reader)
{
    ArchivedUrls urls;
    const std::pair<const QString*, std::optional<QUrl>*> fields[] = {
        {&mainVideoKey, &urls.mainVideo},
        {&audioCommentKey, &urls.audioComment},
        {&videoCommentKey, &urls.videoComment},
        {&metadataKey, &urls.metadata},
    };
    for (const auto& [key, field] : fields) {
        auto url = reader.decodeUrl(*key);
        if (!url) return std::unexpected(url.error());
        *field = std::move(*url);
    }
    return urls;
}

// Without decoding its picture, a record's picture is taken as it is: only the listing of the
// documents reads records that way, to learn whether they read at all.
std::expected<ContentData, KeyedArchiveError> decoded(const KeyedArchiveReader& reader, bool decodePicture)
{
    const auto type = reader.decodeString(contentTypeKey);
    if (!type) return std::unexpected(type.error());
    auto text = reader.decodeString(textKey);
    if (!text) return std::unexpected(text.error());
    const auto image = reader.decodeData(imageKey);
    if (!image) return std::unexpected(image.error());
    const auto urls = archivedUrls(reader);
    if (!urls) return std::unexpected(urls.error());

    ContentData data;
    data.contentType = *type ? contentType((**type).toStdString()).value_or(ContentType::none) : ContentType::none;
    data.text = std::move(*text);
    if (*image) data.image = decodePicture ? archivedImage(**image) : DocumentImage::fromPng(**image);
    // The movie's other files belong to its main video: without one there is no movie.
    if (urls->mainVideo)
        data.movieContent = MovieContent(urls->mainVideo, urls->audioComment, urls->videoComment, urls->metadata);
    return data;
}

} // namespace

std::expected<ContentData, CorvaneDocumentError> ContentData::fromArchive(QByteArrayView bytes)
{
    const auto reader = KeyedArchiveReader::open(bytes, rootClass);
    if (!reader) return std::unexpected(CorvaneDocumentError::malformedDocument);
    auto data = decoded(*reader, true);
    if (!data) return std::unexpected(CorvaneDocumentError::malformedDocument);
    return std::move(*data);
}

std::expected<ContentType, CorvaneDocumentError> ContentData::checkArchive(QByteArrayView bytes)
{
    const auto reader = KeyedArchiveReader::open(bytes, rootClass);
    if (!reader) return std::unexpected(CorvaneDocumentError::malformedDocument);
    const auto data = decoded(*reader, false);
    if (!data) return std::unexpected(CorvaneDocumentError::malformedDocument);
    return data->contentType;
}

std::optional<QByteArray> ContentData::archive() const
{
    KeyedArchiveWriter writer({rootClass, QStringLiteral("NSObject")});
    const std::string_view type = rawValue(contentType);
    writer.encodeString(contentTypeKey, QString::fromLatin1(type.data(), static_cast<qsizetype>(type.size())));
    if (text) writer.encodeString(textKey, *text);
    if (image)
        if (const auto png = image->pngData()) writer.encodeData(imageKey, *png);
    if (movieContent) {
        const std::pair<const QString*, const std::optional<QUrl>*> fields[] = {
            {&mainVideoKey, &movieContent->mainVideoAssetUrl},
            {&audioCommentKey, &movieContent->audioCommentAssetUrl},
            {&videoCommentKey, &movieContent->videoCommentAssetUrl},
            {&metadataKey, &movieContent->metadataUrl},
        };
        for (const auto& [key, url] : fields)
            if (*url && !writer.encodeUrl(*key, **url)) return std::nullopt;
    }
    return writer.archive();
}

} // namespace corvane
