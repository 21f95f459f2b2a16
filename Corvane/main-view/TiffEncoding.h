#pragma once

#include <QByteArray>
#include <QImage>

namespace corvane {

// A baseline TIFF of the picture: little-endian, one uncompressed strip of 8-bit RGBA with
// unassociated alpha, as other applications read from the clipboard. Empty for a null picture.
QByteArray tiffData(const QImage& image);

} // namespace corvane
