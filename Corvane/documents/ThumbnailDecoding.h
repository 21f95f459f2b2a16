#pragma once

#include <QByteArray>
#include <QImage>

namespace corvane {

// A thumbnail's picture decoded straight at the size it is shown, at most
// AppConfig::thumbnailSize's width on its longer side (a smaller picture stays as it is); a null
// image when the bytes hold no picture. Safe on any thread.
QImage decodeThumbnail(const QByteArray& png);

} // namespace corvane
