/*
 * Sends both ways of decoding through one helper, which turns an error into an empty result and
 * decides whether it is logged.
 */
#include "CorvaneCore/imaging/PictureDecoding.h"

#include "commons/logging/AppLogger.h"

namespace corvane {
namespace {

// Each overload passes its own line number, so a log entry shows which of them failed.
template <class Picture>
std::optional<Picture> logged(std::expected<Picture, ImageDecodingError> picture, int line)
{
    if (picture) return std::move(*picture);
    if (picture.error().code != ImageDecodingError::Code::notAPicture)
        wren::AppLogger::error(picture.error(), "pictureOfBytes", line);
    return std::nullopt;
}

} // namespace

std::optional<QImage> pictureOfBytes(const QByteArray& bytes) { return logged(decodeImage(bytes), __LINE__); }

std::optional<CoveringPicture> pictureOfBytes(const QByteArray& bytes, QSize shown)
{
    return logged(decodeImageCovering(bytes, shown), __LINE__);
}

} // namespace corvane
