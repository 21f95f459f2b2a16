#include "platform/graphics/ConvertedRows.h"

namespace corvane {

QImage convertedRows(const QImage& image, int top, int count, QImage::Format format)
{
    // A view of the rows in the image's own memory, converted into an image of its own.
    QImage band(image.constScanLine(top), image.width(), count, image.bytesPerLine(), image.format());
    if (image.colorCount() > 0) band.setColorTable(image.colorTable());
    return band.convertToFormat(format);
}

} // namespace corvane
