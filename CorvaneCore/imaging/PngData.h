#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

namespace corvane {

// The PNG encoding of the image, or no value when the image is empty or cannot be encoded.
std::optional<QByteArray> pngData(const QImage& image);

} // namespace corvane
