#pragma once

#include "platform/graphics/ImageDecoding.h"

#include <QByteArray>
#include <QImage>

#include <optional>

namespace corvane {

// The picture that bytes from outside hold (a file, a clipboard, a record). Bytes that are no
// picture give none in silence; a damaged or oversized picture gives none with a log entry, and
// nothing ever reaches the terminal.
std::optional<QImage> pictureOfBytes(const QByteArray& bytes);
// The same no larger than a view of `shown` pixels needs (decodeImageCovering), with its own size.
std::optional<CoveringPicture> pictureOfBytes(const QByteArray& bytes, QSize shown);

} // namespace corvane
