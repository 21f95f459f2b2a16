#include "CorvaneCore/model/values/Image.h"

#include "CorvaneCore/imaging/PngData.h"
#include "platform/system/UrlReader.h"

#include <QBuffer>
#include <QByteArray>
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

// The first picture of the resource a URL text names. Only URLs that the program reads at all
// are opened (file: URLs of this machine, regular files only, and http: or https: within the
// default time limit); a text of any other scheme never reaches out to anything.
std::optional<QImage> pictureFromUrl(std::string_view text)
{
    const QUrl url(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QUrl::StrictMode);
    if (!isReadableUrl(url)) return std::nullopt;
    auto bytes = readUrl(url);
    if (!bytes) return std::nullopt;
    QBuffer buffer(&*bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    QImageReader reader(&buffer);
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
    if (auto image = pictureFromUrl(text)) return Image(std::move(*image));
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
