/*
 * Collects the output of Qt's image writer in memory.
 */
#include "platform/graphics/JpegEncoding.h"

#include <QBuffer>

namespace corvane {

std::optional<QByteArray> encodeJpeg(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file suffix to give the format.
    if (!image.save(&buffer, "JPEG")) return std::nullopt;
    return data;
}

} // namespace corvane
