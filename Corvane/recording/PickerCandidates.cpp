/*
 * Keeps the lists of windows and screens that a picker offers, and finds the item under the mouse.
 * Each refresh marks all items invalid, revives or adds those that still apply, and drops the
 * rest. Revived items are the same shared objects with a new rectangle, so a pointer held
 * elsewhere still matches. Rectangles are in view coordinates, and the mouse point must be too.
 */
#include "Corvane/recording/PickerCandidates.h"

#include <algorithm>

namespace corvane {
namespace {

void dropInvalidItems(WindowSelections& items)
{
    std::erase_if(items, [](const auto& item) { return !item->isValid; });
}

void markItemsInvalid(WindowSelections& items)
{
    for (const auto& item : items) item->isValid = false;
}

} // namespace

// Hidden, unshareable and empty windows are turned down first; a kind not listed here is not
// offered.
bool isOfferedInPicker(const StackedWindow& window)
{
    if (!window.shown || window.sharingNone || window.bounds.isEmpty()) return false;
    switch (window.kind) {
    case WindowKind::normal:
    case WindowKind::dialog:
    case WindowKind::utility:
    case WindowKind::toolbar:
    case WindowKind::desktop: return true;
    default: return false;
    }
}

void refreshWindowItems(WindowSelections& items, const std::optional<std::vector<StackedWindow>>& stacked,
                        const PanelPlace& place, const std::vector<std::uint32_t>& own)
{
    markItemsInvalid(items);
    // Without a stack the items stay in the list, marked invalid. An empty stack, in contrast,
    // runs through to the end and clears the list.
    if (!stacked) return;
    const QRect viewFrame(QPoint(0, 0), place.frame.size());
    for (const StackedWindow& window : *stacked) {
        if (!isOfferedInPicker(window) || std::ranges::find(own, window.windowId) != own.end()) continue;
        const QRect rect = place.toView(place.space.toScreen(window.bounds));
        // Only items accepted in this pass are valid, so a window is skipped when a single earlier
        // one contains it entirely. After one of 800 by 600 at (0, 0), a 200 by 200 window at
        // (100, 100) is left out; one that sticks out is kept.
        const auto covering = [&](const auto& item) { return item->isValid && item->rect.contains(rect); };
        if (std::ranges::any_of(items, covering)) continue;
        // A window partly inside the view is kept with its full, unclipped rectangle.
        if (!rect.intersects(viewFrame)) continue;
        const auto known = std::ranges::find_if(items, [&](const auto& item) { return item->windowId == window.windowId; });
        if (known != items.end()) {
            (*known)->rect = rect;
            (*known)->isValid = true;
        } else {
            items.push_back(std::make_shared<WindowSelection>(window.windowId, rect));
        }
    }
    dropInvalidItems(items);
}

void refreshScreenItems(WindowSelections& items, const std::vector<CaptureScreen>& screens, const PanelPlace& place)
{
    markItemsInvalid(items);
    for (const CaptureScreen& screen : screens) {
        const QRect rect = place.toView(place.space.toScreen(screen.bounds));
        // Both the screen and its bounds must match, so a screen that was moved or resized gets a
        // new item and its old one is dropped.
        const auto same = [&](const auto& item) {
            return item->screen && item->screen->screen == screen.screen && item->screen->bounds == screen.bounds;
        };
        const auto known = std::ranges::find_if(items, same);
        if (known != items.end()) {
            (*known)->rect = rect;
            (*known)->isValid = true;
        } else {
            items.push_back(std::make_shared<WindowSelection>(WindowSelection::screenItem(screen, rect)));
        }
    }
    dropInvalidItems(items);
}

// Windows take precedence over screens, and are skipped altogether when checkWindows is false. The
// result is null when nothing lies under the point.
std::shared_ptr<WindowSelection> hoveredItem(const WindowSelections& windows, const WindowSelections& screens,
                                             QPoint mouse, bool checkWindows)
{
    const auto under = [&](const auto& item) { return item->rect.contains(mouse); };
    if (checkWindows)
        if (const auto window = std::ranges::find_if(windows, under); window != windows.end()) return *window;
    const auto screen = std::ranges::find_if(screens, under);
    return screen != screens.end() ? *screen : nullptr;
}

} // namespace corvane
