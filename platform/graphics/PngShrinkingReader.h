#pragma once

#include "platform/graphics/ImageDecoding.h"

#include <QByteArray>
#include <QImage>

#include <expected>

namespace corvane {

// Whether the bytes are a PNG whose rows are stored interlaced: those cannot be read a row at a
// time.
bool isInterlacedPng(const QByteArray& bytes);

// The non-interlaced PNG's pixels averaged over blocks of `factor` by `factor` (the last blocks of
// a row or column over what is left), as premultiplied RGBA8888: ceil(width / factor) by
// ceil(height / factor). The rows are read and averaged one at a time, so that no more than a
// row of the full picture is ever held. Colours are read as decodeImage reads them. Pictures
// past the raster limit are tooLarge, as there; damaged bytes are reported, never printed.
std::expected<QImage, ImageDecodingError> decodePngShrunk(const QByteArray& bytes, int factor);

} // namespace corvane
