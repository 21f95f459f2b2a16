#include "CorvaneCore/model/values/Image.h"

#include "CorvaneCore/imaging/PictureDecoding.h"
#include "CorvaneCore/imaging/PngData.h"
#include "commons/logging/AppLogger.h"
#include "platform/system/UrlReader.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace corvane {
namespace {

std::optional<QImage> pictureFromBase64Png(std::string_view text)
{
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray(text.data(), static_cast<qsizetype>(text.size())),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) return std::nullopt;
    return pictureOfBytes(decoded.decoded);
}

// The first picture of the local file a file: URL text names (a regular file of this machine, as
// the URL reader checks). A record may come from anyone, so reading it never reaches the network:
// an http: or https: picture is none, and no other scheme is ever opened either.
std::optional<QImage> pictureFromUrl(std::string_view text)
{
    const QUrl url(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QUrl::StrictMode);
    if (!isReadableUrl(url)) return std::nullopt;
    if (!url.isLocalFile()) {
        wren::AppLogger::info("A picture at a network address is not fetched: " + url.toDisplayString().toStdString());
        return std::nullopt;
    }
    auto bytes = readUrl(url);
    if (!bytes) return std::nullopt;
    return pictureOfBytes(*bytes);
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
