#pragma once

#include "Corvane/settings/SnapshotSettings.h"
#include "CorvaneCore/model/movie/MovieContent.h"
#include "CorvaneCore/snapshot/SnapshotContent.h"
#include "platform/media/RationalTime.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>

#include <optional>

namespace corvane {

// Renderings of a document's content with its settings, for thumbnails and scripting. Each works
// on the values it is given (never on a live document), keeps nothing between calls, and may run
// on any thread.

// The still at the size the settings' own look gives; none when nothing renders.
std::optional<QImage> snapshotImage(const SnapshotSettings& settings, const StillContent& content);

// The thumbnail of a text or an image: the still fitted into AppConfig::thumbnailSize, as PNG bytes.
// A text whose snapshot would pass the canvas limit gives the application's icon, with a log entry.
std::optional<QByteArray> imagePngDataThumbnail(const SnapshotSettings& settings, const StillContent& content);

// The thumbnail of a movie: its frame at `time`, composed with the settings and rendered at the
// size fitted into AppConfig::thumbnailSize, as PNG bytes. Failures of the compositor are logged.
std::optional<QByteArray> videoPngDataThumbnail(const SnapshotSettings& settings, const MovieContent& movie,
                                                RationalTime time);

// The largest size of the render size's aspect ratio inside AppConfig::thumbnailSize, fractions
// kept (1280 x 720 gives 200 x 112.5); larger sizes shrink and smaller ones grow.
QSizeF thumbnailRenderSize(QSizeF renderSize);

} // namespace corvane
