/*
 * Turns an address into a decoded picture or a reason for refusing it, and words those reasons for
 * the user. The address passes three gates in order: it must be local, its bytes must be readable
 * within the size limit, and they must decode. The first gate to fail decides the error.
 */
#include "Corvane/controls/PictureFile.h"

#include "platform/graphics/ImageDecoding.h"
#include "platform/system/LocalFilePath.h"
#include "platform/system/RegularFile.h"

namespace corvane {
namespace {

// Pictures larger than this are not read into a settings value.
constexpr qint64 largestPictureFile = qint64(256) << 20;

} // namespace

std::string errorDescription(ImageWellError error)
{
    switch (error) {
    case ImageWellError::notLocalFile: return "Only pictures from this computer can be used.";
    case ImageWellError::unreadable: return "The picture file could not be read.";
    case ImageWellError::notAPicture: return "The file is not a picture.";
    case ImageWellError::tooLarge: return "The picture is too large.";
    }
    // The switch has no default, so a compiler can warn when a new error lacks a text; only a
    // value outside the enumeration gets here.
    return "The picture could not be used.";
}

std::optional<std::string> errorFailureReason(ImageWellError error)
{
    switch (error) {
    case ImageWellError::notLocalFile: return "Pictures are never downloaded; save the picture first, then drop the file.";
    case ImageWellError::unreadable: return "Only regular files that can be opened are read.";
    case ImageWellError::notAPicture: return "Use a PNG, JPEG, TIFF or another picture format.";
    case ImageWellError::tooLarge:
        return "Use a smaller picture: at most 256 MB, and at most 268,435,456 pixels (16,384 by 16,384).";
    }
    return std::nullopt;
}

std::expected<QImage, ImageWellError> readPictureFile(const QUrl& url)
{
    if (!url.isLocalFile()) return std::unexpected(ImageWellError::notLocalFile);
    // The limit is 256 << 20 = 268,435,456 bytes, applied before anything is decoded.
    const auto bytes = readRegularFile(localFilePath(url), largestPictureFile);
    if (!bytes) {
        return std::unexpected(bytes.error() == RegularFileError::tooLarge ? ImageWellError::tooLarge
                                                                           : ImageWellError::unreadable);
    }
    auto image = decodeImage(*bytes);
    if (!image) {
        // A small file can still be refused as too large, because the decoder reports its own
        // limit; its other errors all become notAPicture.
        return std::unexpected(image.error().code == ImageDecodingError::Code::tooLarge ? ImageWellError::tooLarge
                                                                                         : ImageWellError::notAPicture);
    }
    return std::move(*image);
}

} // namespace corvane
