#pragma once

#include "Corvane/recording/RecordSources.h"

#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <optional>
#include <vector>

namespace corvane {

// The part of the desktop that a screen take records, in the desktop's coordinates of the
// application (y down, logical pixels): the crop (output-local device pixels, origin at the
// bottom left) on the source's output, else the whole screen. `screenGeometry` and
// `devicePixelRatio` are the source screen's as the application sees it.
QRect recordedDesktopArea(const ScreenRecordSource& source, const QRect& screenGeometry, qreal devicePixelRatio,
                          const std::optional<QRectF>& crop);

// Where the stop window goes so that the take does not show it: the first corner, a margin in
// from the edges, of the first screen that lies outside the recorded area; else the first such
// corner flush with the edges; else, when the area leaves no room, the first screen's top-right
// corner. The corners are tried top right, top left, bottom right, bottom left.
QPoint stopWindowPosition(QSize window, const std::vector<QRect>& screens, const std::optional<QRect>& recorded);

} // namespace corvane
