#pragma once

#include "platform/capture/CaptureScreens.h"

#include <QRect>

#include <cstdint>
#include <optional>

namespace corvane {

// One pickable item of a panel: a screen, a window, or a drawn area.
class WindowSelection {
public:
    WindowSelection(std::uint32_t window, const QRect& frame) : windowId(window), rect(frame) {}
    WindowSelection(const CaptureScreen& drawnOn, const QRect& drawn) : screen(drawnOn), selectionRect(drawn) {}
    // A screen item of a panel's list.
    static WindowSelection screenItem(const CaptureScreen& screen, const QRect& rect)
    {
        WindowSelection item(0, rect);
        item.screen = screen;
        return item;
    }

    bool isValid = true; // seen in the panel's latest refresh; a stale item picks nothing
    std::optional<CaptureScreen> screen;
    std::uint32_t windowId = 0;
    QRect rect;                         // in the panel's coordinates, bottom-left origin
    std::optional<QRect> selectionRect; // a drawn area, in screen space
};

} // namespace corvane
