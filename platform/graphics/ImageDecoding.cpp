#include "platform/graphics/ImageDecoding.h"

#include "platform/graphics/GraphicsGeometry.h"

#include <QBuffer>
#include <QImageReader>

#include <png.h>

#include <algorithm>

namespace corvane {
namespace {

bool isPng(const QByteArray& bytes)
{
    static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return bytes.size() >= 8 && std::equal(signature, signature + 8, reinterpret_cast<const unsigned char*>(bytes.constData()));
}

std::expected<QImage, ImageDecodingError> decodePng(const QByteArray& bytes)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.constData(), static_cast<std::size_t>(bytes.size())))
        return std::unexpected(ImageDecodingError{ImageDecodingError::Code::damaged, image.message});
    if (static_cast<double>(image.width) * image.height > static_cast<double>(maximumRasterArea)) {
        png_image_free(&image);
        return std::unexpected(ImageDecodingError{ImageDecodingError::Code::tooLarge, {}});
    }
    image.format = PNG_FORMAT_RGBA;
    QImage picture(static_cast<int>(image.width), static_cast<int>(image.height), QImage::Format_RGBA8888);
    if (picture.isNull()) {
        png_image_free(&image);
        return std::unexpected(ImageDecodingError{ImageDecodingError::Code::tooLarge, {}});
    }
    if (!png_image_finish_read(&image, nullptr, picture.bits(), static_cast<png_int_32>(picture.bytesPerLine()), nullptr))
        return std::unexpected(ImageDecodingError{ImageDecodingError::Code::damaged, image.message});
    return picture;
}

} // namespace

std::string errorDescription(const ImageDecodingError& error)
{
    switch (error.code) {
    case ImageDecodingError::Code::notAPicture: return "The bytes hold no picture that can be read.";
    case ImageDecodingError::Code::damaged: return "The PNG picture is damaged.";
    case ImageDecodingError::Code::tooLarge: return "The picture has too many pixels.";
    }
    return "The picture cannot be read.";
}

std::optional<std::string> errorFailureReason(const ImageDecodingError& error)
{
    if (error.reason.empty()) return std::nullopt;
    return error.reason;
}

bool isOversizedPicture(QSize size)
{
    if (!size.isValid()) return false;
    const double area = static_cast<double>(size.width()) * size.height();
    const int allocationLimit = QImageReader::allocationLimit(); // megabytes of 4-byte pixels; 0: none
    return area > static_cast<double>(maximumRasterArea) ||
           (allocationLimit > 0 && area * 4 > static_cast<double>(allocationLimit) * (1 << 20));
}

void admitOneRasterInImageReaders()
{
    QImageReader::setAllocationLimit(static_cast<int>(maximumRasterArea * 4 >> 20));
}

std::expected<QImage, ImageDecodingError> decodeImage(const QByteArray& bytes)
{
    if (isPng(bytes)) return decodePng(bytes);
    QByteArray shared = bytes;
    QBuffer buffer(&shared);
    buffer.open(QIODevice::ReadOnly);
    if (isOversizedPicture(QImageReader(&buffer).size()))
        return std::unexpected(ImageDecodingError{ImageDecodingError::Code::tooLarge, {}});
    QImage picture = QImage::fromData(bytes);
    if (picture.isNull()) return std::unexpected(ImageDecodingError{});
    return picture;
}

} // namespace corvane
