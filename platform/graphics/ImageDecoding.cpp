/*
 * Decodes picture bytes into a QImage, either at full size or just large enough to cover the size
 * shown. The signature decides the route: PNG data goes to libpng, the rest to Qt's readers.
 * Announced dimensions are checked before pixel memory is asked for, and failures come back as
 * error values. The covering route works out its target size first, lets the reader shrink as far
 * as it can, and resamples only what is left. The limit for Qt's readers is global to the process,
 * and the size check reads it, so it has to be set before decoding starts.
 */
#include "platform/graphics/ImageDecoding.h"

#include "platform/graphics/GraphicsGeometry.h"
#include "platform/graphics/PngShrinkingReader.h"

#include <QBuffer>
#include <QImageReader>

#include <png.h>

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

bool isPng(const QByteArray& bytes)
{
    static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The length is tested first, so shorter data is never read past its end and simply counts as
    // not a PNG.
    return bytes.size() >= 8 && std::equal(signature, signature + 8, reinterpret_cast<const unsigned char*>(bytes.constData()));
}

std::expected<QImage, ImageDecodingError> decodePng(const QByteArray& bytes)
{
    // libpng requires the structure to be zeroed and its version set before reading begins. From a
    // successful begin until finish it owns memory: finish_read releases that itself, even on
    // failure, but each earlier return must call png_image_free.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.constData(), static_cast<std::size_t>(bytes.size())))
        return std::unexpected(ImageDecodingError{ImageDecodingError::Code::damaged, image.message});
    // The product is taken in double because 32-bit arithmetic could wrap: 65536 by 65536 would
    // come out as 0 and pass.
    if (static_cast<double>(image.width) * image.height > static_cast<double>(maximumRasterArea)) {
        png_image_free(&image);
        return std::unexpected(ImageDecodingError{ImageDecodingError::Code::tooLarge, {}});
    }
    // The format must be set between begin and finish, and its byte order has to match the
    // Format_RGBA8888 of the image libpng writes into.
    image.format = PNG_FORMAT_RGBA;
    QImage picture(static_cast<int>(image.width), static_cast<int>(image.height), QImage::Format_RGBA8888);
    // Qt returns a null image when it cannot allocate the pixels, which is reported as tooLarge.
    if (picture.isNull()) {
        png_image_free(&image);
        return std::unexpected(ImageDecodingError{ImageDecodingError::Code::tooLarge, {}});
    }
    if (!png_image_finish_read(&image, nullptr, picture.bits(), static_cast<png_int_32>(picture.bytesPerLine()), nullptr))
        return std::unexpected(ImageDecodingError{ImageDecodingError::Code::damaged, image.message});
    return picture;
}

// Reads only as far as the header, so the size is known without decoding any pixels.
std::expected<QSize, ImageDecodingError> pngSize(const QByteArray& bytes)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.constData(), static_cast<std::size_t>(bytes.size())))
        return std::unexpected(ImageDecodingError{ImageDecodingError::Code::damaged, image.message});
    const double area = static_cast<double>(image.width) * image.height;
    // The clamp keeps the casts within int. The limit is tested on the area of the unclamped
    // sides, so it cannot hide an oversized picture.
    const QSize size(static_cast<int>(std::min<png_uint_32>(image.width, 1U << 30)),
                     static_cast<int>(std::min<png_uint_32>(image.height, 1U << 30)));
    png_image_free(&image);
    if (area > static_cast<double>(maximumRasterArea))
        return std::unexpected(ImageDecodingError{ImageDecodingError::Code::tooLarge, {}});
    return size;
}

QImage fittedTo(QImage picture, QSize size)
{
    if (picture.size() == size) return picture;
    // The aspect ratio is ignored so that the result has exactly the requested size, whose sides
    // were already rounded to whole pixels.
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A PNG read a row at a time, its rows averaged in blocks as large as still cover the size.
std::expected<CoveringPicture, ImageDecodingError> decodePngCovering(const QByteArray& bytes, QSize shown)
{
    const auto stored = pngSize(bytes);
    if (!stored) return std::unexpected(stored.error());
    const QSize size = coveringSize(*stored, shown);
    // The smaller quotient, rounded down, keeps both sides at least as large as needed. A 4000 x
    // 3000 picture shown at 1500 x 900 needs 1500 x 1125, so the factor is 2 and the 2000 x 1500
    // result is then scaled smoothly. An empty shown size gives factor 1 and a plain decode.
    const int factor = std::min(stored->width() / size.width(), stored->height() / size.height());
    auto picture = factor > 1 ? decodePngShrunk(bytes, factor) : decodePng(bytes);
    if (!picture) return std::unexpected(picture.error());
    return CoveringPicture{fittedTo(std::move(*picture), size), *stored};
}

// Other formats through Qt's readers, at the size where the reader can read it so.
std::expected<CoveringPicture, ImageDecodingError> decodeOtherCovering(const QByteArray& bytes, QSize shown)
{
    // QBuffer wants a non-const array. The copy shares its data with the original, and opening it
    // read-only leaves it shared.
    QByteArray shared = bytes;
    QBuffer buffer(&shared);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize stored = reader.size();
    if (isOversizedPicture(stored)) return std::unexpected(ImageDecodingError{ImageDecodingError::Code::tooLarge, {}});
    // The scaled size has to be set before read(). Without a usable announced size the picture is
    // read whole and scaled below.
    if (stored.isValid() && !stored.isEmpty()) reader.setScaledSize(coveringSize(stored, shown));
    QImage picture = reader.read();
    if (picture.isNull()) return std::unexpected(ImageDecodingError{});
    // A reader that announced no size leaves the decoded picture as the only source for it.
    const QSize own = stored.isValid() && !stored.isEmpty() ? stored : picture.size();
    return CoveringPicture{fittedTo(std::move(picture), coveringSize(own, shown)), own};
}

} // namespace

QSize coveringSize(QSize stored, QSize shown)
{
    if (stored.isEmpty() || shown.isEmpty()) return stored;
    // The larger ratio makes both sides cover. For 1000 x 667 shown at 500 x 300 the ratios are
    // 0.5 and about 0.45, so the result is 500 x 334.
    const double scale = std::max(static_cast<double>(shown.width()) / stored.width(),
                                  static_cast<double>(shown.height()) / stored.height());
    if (scale >= 1) return stored;
    // Rounded up, but never past the picture itself where the scale is exact.
    const auto side = [scale](int length) {
        // Taking off 1e-6 absorbs floating-point noise: a product of 500.0000000001 stays 500
        // instead of rounding up to 501.
        return std::clamp(static_cast<int>(std::ceil(length * scale - 1e-6)), 1, length);
    };
    return {side(stored.width()), side(stored.height())};
}

std::expected<CoveringPicture, ImageDecodingError> decodeImageCovering(const QByteArray& bytes, QSize shown)
{
    if (isPng(bytes) && !isInterlacedPng(bytes)) return decodePngCovering(bytes, shown);
    // An interlaced PNG delivers its rows over several passes, so it cannot be averaged row by row
    // and is decoded in full.
    if (isPng(bytes)) {
        auto picture = decodePng(bytes);
        if (!picture) return std::unexpected(picture.error());
        // The size must be taken before the picture is moved from.
        const QSize stored = picture->size();
        return CoveringPicture{fittedTo(std::move(*picture), coveringSize(stored, shown)), stored};
    }
    return decodeOtherCovering(bytes, shown);
}

std::string errorDescription(const ImageDecodingError& error)
{
    switch (error.code) {
    case ImageDecodingError::Code::notAPicture: return "The bytes hold no picture that can be read.";
    case ImageDecodingError::Code::damaged: return "The PNG picture is damaged.";
    case ImageDecodingError::Code::tooLarge: return "The picture has too many pixels.";
    }
    // Reached only for a value outside the enum. With no default case, compilers can warn when a
    // new code is left out above.
    return "The picture cannot be read.";
}

std::optional<std::string> errorFailureReason(const ImageDecodingError& error)
{
    if (error.reason.empty()) return std::nullopt;
    return error.reason;
}

bool isOversizedPicture(QSize size)
{
    // An unknown size is let through, leaving the reader's own allocation limit to stop the
    // picture.
    if (!size.isValid()) return false;
    const double area = static_cast<double>(size.width()) * size.height();
    const int allocationLimit = QImageReader::allocationLimit(); // megabytes of 4-byte pixels; 0: none
    // The limit is compared in bytes: 128 megabytes allow 33,554,432 pixels of 4 bytes.
    return area > static_cast<double>(maximumRasterArea) ||
           (allocationLimit > 0 && area * 4 > static_cast<double>(allocationLimit) * (1 << 20));
}

void admitOneRasterInImageReaders()
{
    // Shifting right by 20 turns bytes into the megabytes Qt expects; 2^28 pixels, for instance,
    // would give 1024.
    QImageReader::setAllocationLimit(static_cast<int>(maximumRasterArea * 4 >> 20));
}

std::expected<QImage, ImageDecodingError> decodeImage(const QByteArray& bytes)
{
    if (isPng(bytes)) return decodePng(bytes);
    QByteArray shared = bytes;
    QBuffer buffer(&shared);
    buffer.open(QIODevice::ReadOnly);
    // This temporary reader serves only to learn the size. The decode below starts afresh from the
    // bytes, so the buffer's position does not matter.
    if (isOversizedPicture(QImageReader(&buffer).size()))
        return std::unexpected(ImageDecodingError{ImageDecodingError::Code::tooLarge, {}});
    QImage picture = QImage::fromData(bytes);
    if (picture.isNull()) return std::unexpected(ImageDecodingError{});
    return picture;
}

} // namespace corvane
