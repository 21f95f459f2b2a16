#pragma once

#include <QImage>

namespace corvane {

// Rows [top, top + count) of the image converted to the format, a copy of those rows only: a
// picture of a gigabyte is converted a band at a time instead of whole beside itself.
QImage convertedRows(const QImage& image, int top, int count, QImage::Format format);

} // namespace corvane
