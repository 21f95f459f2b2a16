#include "CorvaneCore/imaging/PngData.h"

#include <QBuffer>
#include <QImageWriter>

namespace corvane {

std::optional<QByteArray> pngData(const QImage& image)
{
    if (image.isNull()) return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return std::nullopt;
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) return std::nullopt;
    buffer.close();
    return bytes;
}

} // namespace corvane
