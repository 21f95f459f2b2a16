// Temporary: a minimal content record until the real one is merged. Removed at that merge.
#include "Corvane/documents/ContentData.h"
#include "Corvane/documents/DocumentImage.h"

#include <QBuffer>
#include <QDataStream>
#include <QIODevice>

namespace corvane {
namespace {
// Keeps the PNG bytes next to the decoded picture, so archiving writes the stored bytes again
// without encoding.
struct StandInImage : DocumentImage {
    QByteArray png;
    QImage picture;
};
// The cast holds because both factories below build a StandInImage; an image of another derived
// type must not reach it.
const StandInImage& impl(const DocumentImage* image) { return *static_cast<const StandInImage*>(image); }
} // namespace

std::shared_ptr<const DocumentImage> DocumentImage::fromPng(QByteArray png)
{
    auto image = std::make_shared<StandInImage>();
    image->png = std::move(png);
    // Bytes that do not decode still give an image object: its picture is null and its bytes are
    // kept.
    image->picture = QImage::fromData(image->png, "PNG");
    return image;
}

std::shared_ptr<const DocumentImage> DocumentImage::fromImage(QImage picture)
{
    if (picture.isNull()) return nullptr;
    auto image = std::make_shared<StandInImage>();
    // The buffer writes straight into image->png, so the encoding has to run before the picture is
    // moved away below.
    QBuffer buffer(&image->png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    image->picture = std::move(picture);
    return image;
}

std::optional<QByteArray> DocumentImage::pngData() const { return impl(this).png; }
QImage DocumentImage::image() const { return impl(this).picture; }

void ContentData::reset() { *this = ContentData(); }

SnapshotContent ContentData::content() const
{
    switch (contentType) {
    case ContentType::text: if (text) return *text; break;
    // A picture that did not decode counts as no content, as does a type whose own field is empty:
    // both end in std::monostate.
    case ContentType::image: if (image && !image->image().isNull()) return image->image(); break;
    case ContentType::video: if (movieContent) return *movieContent; break;
    case ContentType::none: break;
    }
    return std::monostate();
}

void ContentData::setAudioCommentUrl(const std::optional<QUrl>& url)
{
    if (contentType != ContentType::video) return;
    if (movieContent) movieContent->audioCommentAssetUrl = url;
    hasChanges = true;
}

void ContentData::setVideoCommentUrl(const std::optional<QUrl>& url)
{
    if (contentType != ContentType::video) return;
    if (movieContent) movieContent->videoCommentAssetUrl = url;
    hasChanges = true;
}

namespace {
// A URL is always written after its flag, an empty one when absent, so each takes the same two
// fields and getUrl() can read both unconditionally.
void putUrl(QDataStream& out, const std::optional<QUrl>& url) { out << bool(url) << url.value_or(QUrl()); }
std::optional<QUrl> getUrl(QDataStream& in)
{
    bool present = false;
    QUrl url;
    in >> present >> url;
    return present ? std::optional<QUrl>(url) : std::nullopt;
}
} // namespace

std::optional<QByteArray> ContentData::archive() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The order here is the format, and fromArchive() reads the fields back in the same order.
    // hasChanges is not stored.
    out << QByteArray("StandInContent") << QString::fromUtf8(rawValue(contentType)) << bool(text) << text.value_or(QString())
        << (image ? image->pngData().value_or(QByteArray()) : QByteArray()) << bool(movieContent);
    const MovieContent movie = movieContent.value_or(MovieContent());
    putUrl(out, movie.mainVideoAssetUrl);
    putUrl(out, movie.audioCommentAssetUrl);
    putUrl(out, movie.videoCommentAssetUrl);
    putUrl(out, movie.metadataUrl);
    return bytes;
}

std::expected<ContentData, CorvaneDocumentError> ContentData::fromArchive(QByteArrayView bytes)
{
    QByteArray copy = bytes.toByteArray();
    QDataStream in(&copy, QIODevice::ReadOnly);
    QByteArray magic;
    QString type, textValue;
    QByteArray png;
    bool hasText = false, hasMovie = false;
    in >> magic >> type >> hasText >> textValue >> png >> hasMovie;
    // QDataStream keeps its first error, so one check covers all six reads, and a short or foreign
    // archive is refused before a record is built.
    if (in.status() != QDataStream::Ok || magic != "StandInContent") return std::unexpected(CorvaneDocumentError::malformedDocument);
    ContentData record;
    // An unknown type name does not fail the read: the record becomes ContentType::none, and
    // content() then gives std::monostate.
    record.contentType = corvane::contentType(type.toStdString()).value_or(ContentType::none);
    if (hasText) record.text = textValue;
    // Empty bytes stand for no image, since archive() writes them when there is none.
    if (!png.isEmpty()) record.image = DocumentImage::fromPng(png);
    MovieContent movie;
    // Separate statements fix the reading order, which must match the putUrl() calls. The URLs are
    // read even without a movie, so an archive cut short here is still refused.
    movie.mainVideoAssetUrl = getUrl(in);
    movie.audioCommentAssetUrl = getUrl(in);
    movie.videoCommentAssetUrl = getUrl(in);
    movie.metadataUrl = getUrl(in);
    if (in.status() != QDataStream::Ok) return std::unexpected(CorvaneDocumentError::malformedDocument);
    if (hasMovie) record.movieContent = movie;
    return record;
}

} // namespace corvane
