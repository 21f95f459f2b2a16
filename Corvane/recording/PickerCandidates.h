#pragma once

#include "Corvane/recording/WindowSelection.h"
#include "platform/capture/ScreenSpace.h"
#include "platform/capture/WindowInfo.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace corvane {

using WindowSelections = std::vector<std::shared_ptr<WindowSelection>>;

// A panel's view of the desktop: where it lies in screen space, and how screen space maps into
// its own coordinates (bottom-left origin).
struct PanelPlace {
    ScreenSpace space;
    QRect frame; // the panel in screen space

    QRect toView(const QRect& screenRect) const { return screenRect.translated(-frame.topLeft()); }
    QPoint toView(QPoint screenPoint) const { return screenPoint - frame.topLeft(); }
    QPoint toScreen(QPoint viewPoint) const { return viewPoint + frame.topLeft(); }
    // The point as X11 tools give it: the root window's coordinates, y down from the top.
    QPoint toRoot(QPoint viewPoint) const { return space.toRoot(toScreen(viewPoint)); }
};

// The kinds of windows a pick offers: what a user would take, never docks, menus, tooltips or
// notifications, never hidden ones and never the application's own.
bool isOfferedInPicker(const StackedWindow& window);

// Rebuilds a panel's window items from the stacking order (front first): windows wholly behind
// one already kept, or off the panel, are dropped; `own` windows are never offered. Items keep
// their identity by window id. Without a list (the query failed) the old items stay, invalid.
void refreshWindowItems(WindowSelections& items, const std::optional<std::vector<StackedWindow>>& stacked,
                        const PanelPlace& place, const std::vector<std::uint32_t>& own);
// Rebuilds a panel's screen items, one per screen, kept by display and place.
void refreshScreenItems(WindowSelections& items, const std::vector<CaptureScreen>& screens, const PanelPlace& place);

// The item under the mouse: a window first (unless only screens are offered), else a screen.
std::shared_ptr<WindowSelection> hoveredItem(const WindowSelections& windows, const WindowSelections& screens,
                                             QPoint mouse, bool checkWindows);

} // namespace corvane
