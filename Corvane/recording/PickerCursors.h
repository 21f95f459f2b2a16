#pragma once

#include "Corvane/recording/SelectionManager.h"

#include <QCursor>
#include <QImage>

namespace corvane {

// The camera of the pick's purpose, "cursor-camera-record" or "cursor-camera-snap", drawn at the
// cursor's size. Both are built-in images: a missing one stops the program.
QImage cameraCursorImage(Selection::SelectionType type);
// That image as a cursor whose hot spot is its centre.
QCursor cameraCursor(Selection::SelectionType type);

} // namespace corvane
