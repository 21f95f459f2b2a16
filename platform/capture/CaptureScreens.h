#pragma once

#include "platform/capture/ScreenSpace.h"
#include "platform/capture/X11Displays.h"

#include <QRect>

#include <cstdint>
#include <optional>
#include <vector>

class QScreen;

namespace corvane {

// A screen of the application with the display that records it. A monitor made of part of an
// output (as "xrandr --setmonitor" makes them) has no output of its own: it is recorded as that
// part of the first output that holds it.
struct CaptureScreen {
    QScreen* screen = nullptr;
    std::uint32_t displayId = 0; // the RandR output
    QRect bounds;                // the screen in root coordinates, device pixels
    QRect displayBounds;         // the whole output in root coordinates, device pixels

    bool isWholeDisplay() const { return bounds == displayBounds; }
    // The screen as part of its output, in the output's own coordinates with y up; none when it
    // is the whole output.
    std::optional<QRect> areaOnDisplay() const;
    // A rectangle of root space in the output's own coordinates with y up.
    QRect toDisplay(const QRect& root) const;
};

// The screen's rectangle in root coordinates, device pixels.
QRect deviceGeometry(const QScreen* screen);

// The application's screens in Qt's order, each with its display; a screen that no output
// shows is left out. Empty off X11.
std::vector<CaptureScreen> captureScreens(const X11Session& session = X11Session::fromEnvironment());
// The same over known displays, for callers that read them already.
std::vector<CaptureScreen> captureScreens(const std::vector<ScreenDisplay>& displays);

// The screen space of the application's screens: from the primary screen's bottom-left corner.
ScreenSpace applicationScreenSpace();

} // namespace corvane
