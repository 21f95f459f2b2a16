/*
 * Pairs Qt's screens with the displays that record them, and moves root rectangles into a
 * display's own coordinates. The list is built afresh on each call. Its entries hold plain QScreen
 * pointers that Qt owns, so an entry must not be used after its screen is gone.
 */
#include "platform/capture/CaptureScreens.h"

#include "platform/capture/RandrOutputs.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace corvane {

std::optional<QRect> CaptureScreen::areaOnDisplay() const
{
    if (isWholeDisplay()) return std::nullopt;
    return toDisplay(bounds);
}

QRect CaptureScreen::toDisplay(const QRect& root) const
{
    // The shift comes first, because the flip works within the output's height: on an output whose
    // left edge is at 1920, a root x of 2020 becomes 100.
    return ScreenSpace::flippedWithin(root.translated(-displayBounds.topLeft()), displayBounds.height());
}

QRect deviceGeometry(const QScreen* screen)
{
    const qreal ratio = screen->devicePixelRatio();
    return QRect(screen->geometry().topLeft() * ratio, screen->geometry().size() * ratio);
}

std::vector<CaptureScreen> captureScreens(const std::vector<ScreenDisplay>& displays)
{
    std::vector<CaptureScreen> screens;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect bounds = deviceGeometry(screen);
        const auto output = randrOutputId(screen->name());
        const auto byOutput = [&](const ScreenDisplay& d) { return output && d.displayId == *output; };
        const auto holding = [&](const ScreenDisplay& d) { return d.bounds.contains(bounds); };
        auto display = std::ranges::find_if(displays, byOutput);
        // Reached when the name gives no output id or the id is not among the displays. A
        // rectangle equal to the display's also counts as contained.
        if (display == displays.end()) display = std::ranges::find_if(displays, holding);
        if (display == displays.end()) continue;
        screens.push_back({screen, display->displayId, bounds, display->bounds});
    }
    return screens;
}

std::vector<CaptureScreen> captureScreens(const X11Session& session)
{
    const auto displays = screenDisplays(session);
    return displays ? captureScreens(*displays) : std::vector<CaptureScreen>{};
}

ScreenSpace applicationScreenSpace()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? ScreenSpace(deviceGeometry(primary)) : ScreenSpace(0);
}

} // namespace corvane
