#pragma once

#include "platform/graphics/PngEncoder.h"

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <expected>
#include <optional>

namespace corvane {

// The PNG encoding of the image, or no value when the image is empty or cannot be encoded.
std::optional<QByteArray> pngData(const QImage& image);
// The same of an image given up, released as soon as its rows are read.
std::optional<QByteArray> pngData(QImage&& image);
// The bytes of a PNG's own chunks beside its compressed rows, at most.
inline constexpr std::size_t pngChunkBytes = 128;
// The same when it takes at most `maximumBytes`; overLimit, found as soon as the compressed rows
// pass them, when it takes more: then the PNG takes more than `maximumBytes - pngChunkBytes`.
std::expected<QByteArray, PngEncodingError> pngDataWithin(const QImage& image, std::size_t maximumBytes);

} // namespace corvane
