/*
 * Holds a picture as bytes or as a decoded image and derives the missing form on demand. The
 * factories pick a constructor through the tag types, and givenAsBytes then steers both getters.
 * Each direction has its own once flag, so pngData() can call image() while encoding.
 */
#include "Corvane/documents/DocumentImage.h"

#include "CorvaneCore/imaging/PngData.h"
#include "platform/graphics/ImageDecoding.h"

#include <utility>

namespace corvane {
namespace {

bool hasPngSignature(const QByteArray& bytes)
{
    static constexpr char signature[] = "\x89PNG\r\n\x1a\n";
    // The array holds nine chars; dropping the terminating zero leaves the eight signature bytes.
    return bytes.startsWith(QByteArrayView(signature, sizeof signature - 1));
}

// Any format Qt reads is taken, as older packages may hold other encodings than PNG; a PNG is
// read within the pixel limit of a still, not within Qt's smaller default.
QImage decodedImage(const QByteArray& bytes)
{
    return decodeImage(bytes).value_or(QImage());
}

} // namespace

DocumentImage::DocumentImage(Bytes, QByteArray bytes)
    : givenAsBytes(true)
    , givenBytes(std::move(bytes))
{
}

DocumentImage::DocumentImage(Picture, QImage image)
    : givenAsBytes(false)
    , givenImage(std::move(image))
{
}

DocumentImage::DocumentImage(Bytes, QByteArray bytes, QImage image)
    : givenAsBytes(true)
    , givenBytes(std::move(bytes))
{
    // Spends the flag along with storing the picture, so that image() returns it instead of
    // decoding the bytes over it.
    std::call_once(decodeOnce, [&] { decoded = std::move(image); });
}

std::shared_ptr<const DocumentImage> DocumentImage::fromDecodedBytes(QByteArray bytes, QImage image)
{
    return std::shared_ptr<const DocumentImage>(new DocumentImage(Bytes{}, std::move(bytes), std::move(image)));
}

std::shared_ptr<const DocumentImage> DocumentImage::fromPng(QByteArray png)
{
    return std::shared_ptr<const DocumentImage>(new DocumentImage(Bytes{}, std::move(png)));
}

std::shared_ptr<const DocumentImage> DocumentImage::fromImage(QImage image)
{
    if (image.isNull()) return nullptr;
    return std::shared_ptr<const DocumentImage>(new DocumentImage(Picture{}, std::move(image)));
}

std::optional<QByteArray> DocumentImage::pngData() const
{
    if (givenAsBytes && hasPngSignature(givenBytes)) return givenBytes;
    // Bytes in another format, JPEG say, are decoded by image() and encoded anew. An empty result
    // is kept too, so a failed encoding is not tried again.
    std::call_once(encodeOnce, [this] { encoded = corvane::pngData(image()); });
    return encoded;
}

QImage DocumentImage::image() const
{
    if (!givenAsBytes) return givenImage;
    std::call_once(decodeOnce, [this] { decoded = decodedImage(givenBytes); });
    return decoded;
}

} // namespace corvane
