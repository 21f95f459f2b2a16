#include "CorvaneCore/imaging/PictureDecoding.h"

#include "commons/logging/AppLogger.h"
#include "platform/graphics/ImageDecoding.h"

namespace corvane {

std::optional<QImage> pictureOfBytes(const QByteArray& bytes)
{
    auto image = decodeImage(bytes);
    if (image) return std::move(*image);
    if (image.error().code != ImageDecodingError::Code::notAPicture) wren::AppLogger::error(image.error(), __func__, __LINE__);
    return std::nullopt;
}

} // namespace corvane
