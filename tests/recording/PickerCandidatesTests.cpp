// Which windows and screens a panel offers, over canned window records.
#include "Corvane/recording/PickerCandidates.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Two 640x480 screens side by side; the panel is the right one. Root space has y down.
const ScreenSpace twoScreensSpace(480);
// In root space this panel begins at x 640, so root x 700 is x 60 in the panel.
const PanelPlace rightPanel{twoScreensSpace, QRect(640, 0, 640, 480)};

// The defaults describe a window that is offered; a test changes the one property it is about.
StackedWindow window(std::uint32_t id, QRect bounds, WindowKind kind = WindowKind::normal)
{
    return {id, bounds, kind, true, false, true};
}

// Keeps the order of the items, so the comparisons check order as well as membership.
std::vector<std::uint32_t> idsOf(const WindowSelections& items)
{
    std::vector<std::uint32_t> ids;
    for (const auto& item : items) ids.push_back(item->windowId);
    return ids;
}

TEST(PickerCandidates, OffersWhatAUserTakesOnThisPanel)
{
    // No window in the list covers these bounds wholly, so it is the flag, not the stacking, that
    // keeps this one out.
    StackedWindow hidden = window(8, {700, 10, 100, 100});
    hidden.shown = false;
    StackedWindow marked = window(9, {700, 10, 100, 100});
    marked.sharingNone = true;
    // A missing name does not rule a window out: 10 is among the expected ids.
    StackedWindow unnamed = window(10, {1200, 400, 50, 50});
    unnamed.named = false;
    // The order matters, as a window is dropped only when those before it cover it. Window 2 ends
    // at (850, 250), inside window 1, which reaches (1000, 300); window 3 reaches (1200, 450) and
    // stays.
    const std::vector<StackedWindow> frontFirst{
        window(1, {700, 100, 300, 200}),                       // front
        window(2, {750, 150, 100, 100}),                       // wholly behind 1
        window(3, {900, 250, 300, 200}),                       // partly behind 1
        window(4, {100, 100, 200, 200}),                       // on the other panel
        window(5, {600, 300, 100, 100}),                       // across the monitor line
        window(6, {640, 0, 640, 30}, WindowKind::dock),        // a panel bar
        window(7, {800, 300, 40, 40}, WindowKind::menu),       // a menu
        hidden, marked, unnamed,
        window(11, {1100, 10, 80, 80}, WindowKind::dialog),
        window(12, {1000, 20, 10, 10}),                        // one of ours
    };
    WindowSelections items;
    refreshWindowItems(items, frontFirst, rightPanel, {12});
    EXPECT_EQ(idsOf(items), (std::vector<std::uint32_t>{1, 3, 5, 10, 11}));
    // Rectangles in the panel's own coordinates, y up from its bottom.
    EXPECT_EQ(items.front()->rect, QRect(60, 180, 300, 200));
}

TEST(PickerCandidates, ItemsKeepTheirIdentityAndAFailedQueryLeavesThemStale)
{
    WindowSelections items;
    refreshWindowItems(items, std::vector{window(1, {700, 100, 300, 200}), window(2, {1000, 300, 100, 100})},
                       rightPanel, {});
    // Holds on to the item itself, so that the checks below can tell an updated item from a new
    // one with the same id.
    const auto first = items.front();
    refreshWindowItems(items, std::vector{window(3, {650, 10, 50, 50}), window(1, {710, 100, 300, 200})}, rightPanel,
                       {});
    // Window 3 is now in front, yet 1 stays first: surviving items keep their place, new ones
    // follow, and 2 is gone.
    EXPECT_EQ(idsOf(items), (std::vector<std::uint32_t>{1, 3}));
    EXPECT_EQ(items.front(), first);
    // The kept item shows the move: 710 - 640 = 70.
    EXPECT_EQ(first->rect.x(), 70);

    // nullopt stands for the failed query: both items stay in the list, but the first is no longer
    // valid.
    refreshWindowItems(items, std::nullopt, rightPanel, {});
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FALSE(items.front()->isValid);
}

TEST(PickerCandidates, HoverPrefersWindowsUnlessOnlyScreensAreOffered)
{
    const std::vector<CaptureScreen> screens{{nullptr, 1, {0, 0, 640, 480}, {0, 0, 640, 480}},
                                             {nullptr, 2, {640, 0, 640, 480}, {640, 0, 640, 480}}};
    WindowSelections screenItems, windowItems;
    refreshScreenItems(screenItems, screens, rightPanel);
    ASSERT_EQ(screenItems.size(), 2u);
    // The second screen is the panel's own, so it starts at the panel's origin.
    EXPECT_EQ(screenItems[1]->rect, QRect(0, 0, 640, 480));
    refreshWindowItems(windowItems, std::vector{window(1, {700, 100, 300, 200})}, rightPanel, {});

    // In panel coordinates the window is 300 by 200 at (60, 180), so the first point lies in it
    // and the second lies below it.
    const QPoint overWindow(100, 250), overDesktop(500, 20);
    EXPECT_EQ(hoveredItem(windowItems, screenItems, overWindow, true)->windowId, 1u);
    EXPECT_EQ(hoveredItem(windowItems, screenItems, overWindow, false)->screen->displayId, 2u);
    EXPECT_EQ(hoveredItem(windowItems, screenItems, overDesktop, true)->screen->displayId, 2u);
    // Five points left of the panel is still on the first screen, whereas x 700 in the next check
    // is past the last one and gives no item.
    EXPECT_EQ(hoveredItem(windowItems, screenItems, QPoint(-5, 20), true)->screen->displayId, 1u);
    EXPECT_EQ(hoveredItem(windowItems, screenItems, QPoint(700, 20), true), nullptr);
}

} // namespace
} // namespace corvane
