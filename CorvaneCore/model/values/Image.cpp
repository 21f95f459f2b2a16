#include "CorvaneCore/model/values/Image.h"
#include "CorvaneCore/model/values/PictureEncodingBudget.h"

#include "CorvaneCore/imaging/PictureDecoding.h"
#include "CorvaneCore/imaging/PngData.h"
#include "commons/logging/AppLogger.h"
#include "platform/system/UrlReader.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <utility>

namespace corvane {

struct Image::KnownFilePng {
    std::mutex mutex;
    qint64 pixels = 0; // the cache key of the picture it was learnt of, which any change of its pixels changes
    std::size_t atLeast = 0;
};

namespace {

std::optional<QByteArray> base64PngBytes(std::string_view text)
{
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray(text.data(), static_cast<qsizetype>(text.size())),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) return std::nullopt;
    return decoded.decoded;
}

// Whether PNG bytes are laid out as the PNGs of settings files are (PictureEncodingBudget's
// encoding): 8-bit truecolour with or without alpha, not interlaced, its density, then its rows in
// one zlib stream of the default level, split only at 1 GiB, and nothing else. Such a PNG decodes
// to pixels whose encoding gives the same rows, filters and compressor, so about the same size.
bool hasSettingsFileLayout(const QByteArray& png)
{
    const auto* bytes = reinterpret_cast<const uchar*>(png.constData());
    const std::size_t size = static_cast<std::size_t>(png.size());
    std::size_t at = 8;
    if (size < at || std::memcmp(bytes, "\x89PNG\r\n\x1a\n", at) != 0) return false;
    // The next chunk when it is of that type; its data's place and length.
    const auto chunk = [&](const char (&type)[5]) -> std::optional<std::pair<std::size_t, std::size_t>> {
        if (size - at < 12 || std::memcmp(bytes + at + 4, type, 4) != 0) return std::nullopt;
        const std::size_t length = qFromBigEndian<quint32>(bytes + at);
        if (size - at - 12 < length) return std::nullopt;
        const std::pair data{at + 8, length};
        at += 12 + length;
        return data;
    };
    const auto header = chunk("IHDR");
    if (!header || header->second != 13) return false;
    const uchar* fields = bytes + header->first + 8;
    if (fields[0] != 8 || (fields[1] != 2 && fields[1] != 6) || fields[2] != 0 || fields[3] != 0 || fields[4] != 0)
        return false;
    if (const auto density = chunk("pHYs"); !density || density->second != 9) return false;
    const auto first = chunk("IDAT");
    if (!first || first->second < 2 || bytes[first->first] != 0x78 || bytes[first->first + 1] != 0x9c) return false;
    for (auto last = first; last->second == std::size_t(1) << 30;)
        if (last = chunk("IDAT"); !last) return false;
    const auto end = chunk("IEND");
    return end && end->second == 0 && at == size;
}

// What the settings file's PNG of a picture read from these bytes takes at least: an eighth less
// than them, so that a PNG of that layout from another encoder, or from the unbudgeted one, which
// compress the same rows a few percent apart, is never counted above what encoding gives.
std::size_t filePngBytesOfRead(const QByteArray& png)
{
    if (!hasSettingsFileLayout(png)) return 0;
    const auto bytes = static_cast<std::size_t>(png.size());
    return bytes - bytes / 8;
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
std::atomic<std::size_t> budgetedEncodings{0};

// The JSON form is the PNG's base64 text: four bytes for every three.
constexpr std::size_t base64Bytes(std::size_t bytes) { return (bytes + 2) / 3 * 4; }

Encoded refusedPicture(PictureEncodingBudget& budget)
{
    budget.refuse();
    return std::unexpected(EncodingError{EncodingErrorKind::invalidValue, "The picture is too large to keep.", {}});
}

// The PNG bytes within the budget's share: its base64 form must fit in what is left. A picture
// known to pass it is refused without encoding it again; what an encoding finds is learnt.
Encoded budgetedPictureText(const Image& image, PictureEncodingBudget& budget)
{
    if (base64Bytes(image.filePngBytesAtLeast()) > budget.left()) return refusedPicture(budget);
    const std::size_t maximum = budget.left() / 4 * 3;
    if (maximum > pngChunkBytes) ++budgetedEncodings;
    const auto png = pngDataWithin(*image.picture, maximum);
    if (png)
        image.learnFilePngBytesAtLeast(static_cast<std::size_t>(png->size()));
    else if (png.error() == PngEncodingError::overLimit && maximum > pngChunkBytes)
        image.learnFilePngBytesAtLeast(maximum - pngChunkBytes + 1);
    if (!png || !budget.take(base64Bytes(static_cast<std::size_t>(png->size())))) return refusedPicture(budget);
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

std::size_t PictureEncodingBudget::encodedPictures() { return budgetedEncodings.load(); }

UncodedPictureCount::UncodedPictureCount() : outer_(std::exchange(currentPictureCount, this)) {}

UncodedPictureCount::~UncodedPictureCount() { currentPictureCount = outer_; }

SkippedPictureDecoding::SkippedPictureDecoding() : outer_(std::exchange(picturesSkipped, true)) {}

SkippedPictureDecoding::~SkippedPictureDecoding() { picturesSkipped = outer_; }

Image::Image(QImage image)
{
    if (image.isNull()) return;
    picture = std::move(image);
    knownFilePng_ = std::make_shared<KnownFilePng>();
}

std::size_t Image::filePngBytesAtLeast() const
{
    if (!hasPicture() || !knownFilePng_) return 0;
    const std::lock_guard lock(knownFilePng_->mutex);
    return knownFilePng_->pixels == picture->cacheKey() ? knownFilePng_->atLeast : 0;
}

void Image::learnFilePngBytesAtLeast(std::size_t bytes) const
{
    if (!hasPicture() || !knownFilePng_ || bytes == 0) return;
    const std::lock_guard lock(knownFilePng_->mutex);
    const qint64 pixels = picture->cacheKey();
    if (knownFilePng_->pixels != pixels) knownFilePng_->atLeast = 0;
    knownFilePng_->pixels = pixels;
    knownFilePng_->atLeast = std::max(knownFilePng_->atLeast, bytes);
}

Image Image::fromString(std::string_view text)
{
    if (text.empty()) return {};
    if (const auto bytes = base64PngBytes(text))
        if (auto picture = pictureOfBytes(*bytes)) {
            Image image(std::move(*picture));
            image.learnFilePngBytesAtLeast(filePngBytesOfRead(*bytes));
            return image;
        }
    if (const auto bytes = urlBytes(text))
        if (auto picture = pictureOfBytes(*bytes)) return Image(std::move(*picture));
    return {};
}

ShownImage shownImageFromString(std::string_view text, QSize shown)
{
    auto picture = pictureOfText(text, [shown](const QByteArray& bytes) { return pictureOfBytes(bytes, shown); });
    if (!picture) return {};
    return {Image(std::move(picture->picture)), picture->storedSize};
}

std::size_t fileTextBytesAtLeast(const std::optional<Image>& image)
{
    return image ? base64Bytes(image->filePngBytesAtLeast()) : 0;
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
    if (PictureEncodingBudget* budget = PictureEncodingBudget::current()) return budgetedPictureText(value, *budget);
    const auto png = pngData(*value.picture);
    if (!png) return Json::object();
    return Json(png->toBase64().toStdString());
}

} // namespace corvane
