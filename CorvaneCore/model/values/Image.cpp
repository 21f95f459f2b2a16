#include "CorvaneCore/model/values/Image.h"

#include "CorvaneCore/imaging/PngData.h"

#include <QByteArray>
#include <QFileInfo>
#include <QImageReader>
#include <QString>
#include <QUrl>

namespace corvane {
namespace {

std::optional<QImage> pictureFromBase64Png(std::string_view text)
{
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray(text.data(), static_cast<qsizetype>(text.size())),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) return std::nullopt;
    QImage image;
    if (!image.loadFromData(decoded.decoded, "PNG")) return std::nullopt;
    return image;
}

// The local file named by a file: URL text. Only file: URLs on this machine are taken: a text of
// any other scheme (a network address above all) must never be opened while a record is read.
std::optional<QString> localFileOfUrl(std::string_view text)
{
    const QUrl url(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"file") return std::nullopt;
    if (!url.host().isEmpty() && url.host() != u"localhost") return std::nullopt;
    const QString path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

// The first image of a regular file (not a device or a pipe, which could block the reader).
std::optional<QImage> pictureFromFile(const QString& path)
{
    if (!QFileInfo(path).isFile()) return std::nullopt;
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return image;
}

} // namespace

Image::Image(QImage image)
{
    if (!image.isNull()) picture = std::move(image);
}

Image Image::fromString(std::string_view text)
{
    if (text.empty()) return {};
    if (auto image = pictureFromBase64Png(text)) return Image(std::move(*image));
    const auto path = localFileOfUrl(text);
    if (!path) return {};
    if (auto image = pictureFromFile(*path)) return Image(std::move(*image));
    return {};
}

DecodeStatus decodeValue(const Json& json, Image& value)
{
    value = json.is_string() ? Image::fromString(json.get_ref<const std::string&>()) : Image();
    return {};
}

Encoded encodeValue(const Image& value)
{
    if (!value.hasPicture()) return Json::object();
    const auto png = pngData(*value.picture);
    if (!png) return Json::object();
    return Json(png->toBase64().toStdString());
}

} // namespace corvane
