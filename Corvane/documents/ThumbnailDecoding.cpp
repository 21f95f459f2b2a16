/*
 * Decodes a thumbnail, asking the reader for its size first so that a large picture is scaled as
 * part of the read.
 */
#include "Corvane/documents/ThumbnailDecoding.h"

#include "Corvane/services/AppConfig.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace corvane {

QImage decodeThumbnail(const QByteArray& png)
{
    if (png.isEmpty()) return {};
    QBuffer buffer;
    buffer.setData(png);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    const double largest = AppConfig::thumbnailSize.width();
    if (size.isValid() && std::max(size.width(), size.height()) > largest) {
        const double scale = largest / std::max(size.width(), size.height());
        // Each side keeps at least one pixel: with a bound of 200, 4000 x 4 would otherwise round
        // to 200 x 0.
        reader.setScaledSize(QSize(std::max(1, static_cast<int>(std::lround(size.width() * scale))),
                                   std::max(1, static_cast<int>(std::lround(size.height() * scale)))));
    }
    return reader.read();
}

} // namespace corvane
