#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

namespace corvane {

// The PNG encoding of the image, or no value when the image is empty or cannot be encoded.
std::optional<QByteArray> pngData(const QImage& image);
// The same of an image given up, released as soon as its rows are read.
std::optional<QByteArray> pngData(QImage&& image);

} // namespace corvane
