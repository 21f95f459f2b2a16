#include "CorvaneCore/model/values/Image.h"
#include "CorvaneCore/model/values/PictureEncodingBudget.h"

#include "CorvaneCore/imaging/PictureDecoding.h"
#include "CorvaneCore/imaging/PngData.h"
#include "commons/logging/AppLogger.h"
#include "platform/system/UrlReader.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <utility>

namespace corvane {
namespace {

std::optional<QByteArray> base64PngBytes(std::string_view text)
{
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray(text.data(), static_cast<qsizetype>(text.size())),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) return std::nullopt;
    return decoded.decoded;
}

// The bytes of the local file a file: URL text names (a regular file of this machine, as the URL
// reader checks). A record may come from anyone, so reading it never reaches the network: an
// http: or https: picture is none, and no other scheme is ever opened either.
std::optional<QByteArray> urlBytes(std::string_view text)
{
    const QUrl url(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QUrl::StrictMode);
    if (!isReadableUrl(url)) return std::nullopt;
    if (!url.isLocalFile()) {
        wren::AppLogger::info("A picture at a network address is not fetched: " + url.toDisplayString().toStdString());
        return std::nullopt;
    }
    auto bytes = readUrl(url);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

// The picture of the base64 PNG text, else of the file its URL names: decode's result, or none.
template <class Decode>
auto pictureOfText(std::string_view text, Decode decode) -> decltype(decode(QByteArray()))
{
    if (text.empty()) return std::nullopt;
    if (const auto bytes = base64PngBytes(text))
        if (auto picture = decode(*bytes)) return picture;
    if (const auto bytes = urlBytes(text)) return decode(*bytes);
    return std::nullopt;
}

thread_local PictureEncodingBudget* currentPictureBudget = nullptr;
thread_local bool picturesSkipped = false;
thread_local UncodedPictureCount* currentPictureCount = nullptr;

// The JSON form is the PNG's base64 text: four bytes for every three.
constexpr std::size_t base64Bytes(std::size_t bytes) { return (bytes + 2) / 3 * 4; }

// The PNG bytes within the budget's share: its base64 form must fit in what is left.
Encoded budgetedPictureText(const QImage& picture, PictureEncodingBudget& budget)
{
    const auto png = pngDataWithin(picture, budget.left() / 4 * 3);
    if (!png || !budget.take(base64Bytes(static_cast<std::size_t>(png->size())))) {
        budget.refuse();
        return std::unexpected(EncodingError{EncodingErrorKind::invalidValue, "The picture is too large to keep.", {}});
    }
    return Json(png->toBase64().toStdString());
}

} // namespace

PictureEncodingBudget::PictureEncodingBudget(std::size_t bytes) : outer_(currentPictureBudget), left_(bytes)
{
    currentPictureBudget = this;
}

PictureEncodingBudget::~PictureEncodingBudget() { currentPictureBudget = outer_; }

PictureEncodingBudget* PictureEncodingBudget::current() { return currentPictureBudget; }

bool PictureEncodingBudget::take(std::size_t bytes)
{
    if (bytes > left_) return false;
    left_ -= bytes;
    return true;
}

UncodedPictureCount::UncodedPictureCount() : outer_(std::exchange(currentPictureCount, this)) {}

UncodedPictureCount::~UncodedPictureCount() { currentPictureCount = outer_; }

SkippedPictureDecoding::SkippedPictureDecoding() : outer_(std::exchange(picturesSkipped, true)) {}

SkippedPictureDecoding::~SkippedPictureDecoding() { picturesSkipped = outer_; }

Image::Image(QImage image)
{
    if (!image.isNull()) picture = std::move(image);
}

Image Image::fromString(std::string_view text)
{
    auto picture = pictureOfText(text, [](const QByteArray& bytes) { return pictureOfBytes(bytes); });
    return picture ? Image(std::move(*picture)) : Image();
}

ShownImage shownImageFromString(std::string_view text, QSize shown)
{
    auto picture = pictureOfText(text, [shown](const QByteArray& bytes) { return pictureOfBytes(bytes, shown); });
    if (!picture) return {};
    return {Image(std::move(picture->picture)), picture->storedSize};
}

DecodeStatus decodeValue(const Json& json, Image& value)
{
    value = json.is_string() && !picturesSkipped ? Image::fromString(json.get_ref<const std::string&>()) : Image();
    return {};
}

Encoded encodeValue(const Image& value)
{
    if (!value.hasPicture()) return Json::object();
    if (currentPictureCount) {
        currentPictureCount->bytes_ += static_cast<std::size_t>(value.picture->sizeInBytes());
        return Json::object();
    }
    if (PictureEncodingBudget* budget = PictureEncodingBudget::current())
        return budgetedPictureText(*value.picture, *budget);
    const auto png = pngData(*value.picture);
    if (!png) return Json::object();
    return Json(png->toBase64().toStdString());
}

} // namespace corvane
