#pragma once

#include <QImage>
#include <QRect>

#include <optional>
#include <vector>

namespace corvane {

// One display's own picture and where the display lies on the desktop (y down).
struct DisplayGrab {
    QRect bounds;
    QImage image;
};

// Every display's picture in one, the size of the union of their bounds; what no display covers
// stays transparent. None without displays, or when a display's picture is missing.
std::optional<QImage> allScreensFrame(const std::vector<DisplayGrab>& grabs);

} // namespace corvane
