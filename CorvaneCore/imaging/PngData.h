#pragma once

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <optional>

namespace corvane {

// The PNG encoding of the image, or no value when the image is empty or cannot be encoded.
std::optional<QByteArray> pngData(const QImage& image);
// The same of an image given up, released as soon as its rows are read.
std::optional<QByteArray> pngData(QImage&& image);
// The same when it takes at most `maximumBytes`; none, found as soon as the compressed rows pass
// them, when it takes more.
std::optional<QByteArray> pngDataWithin(const QImage& image, std::size_t maximumBytes);

} // namespace corvane
