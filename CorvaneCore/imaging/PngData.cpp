/*
 * Encodes an image as PNG bytes through one of two writers: Qt's for the formats with 16-bit
 * components, encodePng for the others. Each entry point turns away a null image and chooses the
 * writer by the same test. They differ in whether the image may be given up to the encoder and
 * whether the size of the result is bounded.
 */
#include "CorvaneCore/imaging/PngData.h"

#include "platform/graphics/PngEncoder.h"

#include <QBuffer>
#include <QImageWriter>

namespace corvane {
namespace {

// Qt's writer keeps these at 16 bits a component, which the encoder's 8 bits would round away.
bool hasSixteenBitComponents(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_Grayscale16: return true;
    default: return false;
    }
}

std::optional<QByteArray> qtPngData(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return std::nullopt;
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) return std::nullopt;
    buffer.close();
    return bytes;
}

} // namespace

std::optional<QByteArray> pngData(const QImage& image)
{
    if (image.isNull()) return std::nullopt;
    if (hasSixteenBitComponents(image)) return qtPngData(image);
    auto png = encodePng(image);
    if (!png) return std::nullopt;
    return std::move(*png);
}

} // namespace corvane

namespace corvane {

std::optional<QByteArray> pngData(QImage&& image)
{
    // Qt's writer only reads the image, so moving it would gain nothing; both cases are left to
    // the overload above.
    if (image.isNull() || hasSixteenBitComponents(image)) return pngData(static_cast<const QImage&>(image));
    auto png = encodePng(std::move(image));
    if (!png) return std::nullopt;
    return std::move(*png);
}

} // namespace corvane

namespace corvane {

std::expected<QByteArray, PngEncodingError> pngDataWithin(const QImage& image, std::size_t maximumBytes)
{
    if (image.isNull()) return std::unexpected(PngEncodingError::emptyImage);
    if (hasSixteenBitComponents(image)) {
        auto png = qtPngData(image);
        if (!png) return std::unexpected(PngEncodingError::compressionFailed);
        // The size is known only once the whole picture is written: the limit bounds the result
        // here, not the work.
        if (static_cast<std::size_t>(png->size()) > maximumBytes) return std::unexpected(PngEncodingError::overLimit);
        return std::move(*png);
    }
    // Keeps the unsigned subtraction below from wrapping round to a huge limit, or from leaving 0
    // bytes for the compressed data.
    if (maximumBytes <= pngChunkBytes) return std::unexpected(PngEncodingError::overLimit);
    PngEncodingOptions options;
    // Sets room aside for what surrounds the compressed data: a maximum of pngChunkBytes + 1000
    // leaves 1000 bytes for it.
    options.maximumCompressedBytes = maximumBytes - pngChunkBytes;
    auto png = encodePng(image, options);
    // The option limits the compressed data alone, so the finished size is held against the
    // caller's maximum as well. An error of the encoder is returned as it is.
    if (png && static_cast<std::size_t>(png->size()) > maximumBytes) return std::unexpected(PngEncodingError::overLimit);
    return png;
}

} // namespace corvane
