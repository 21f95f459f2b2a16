#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

namespace corvane {

// The picture as JPEG bytes, from Qt's JPEG writer at its default quality; none when the writer
// refuses it (a null picture, a missing JPEG plug-in).
std::optional<QByteArray> encodeJpeg(const QImage& image);

} // namespace corvane
