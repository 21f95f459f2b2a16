// The picker's window offers over a real X server: test windows at known places on two
// monitors made of one output's halves, with a window manager and without one.
#include "Corvane/recording/PickerCandidates.h"
#include "platform/capture/StackedWindowsWatch.h"
#include "platform/capture/X11Connection.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/X11ClientWindows.h"

#include <gtest/gtest.h>

#include <memory>

namespace corvane {
namespace {

// Keeps the order of the items, so the comparisons below check which window lies in front as well
// as which are offered.
std::vector<std::uint32_t> offeredIds(const WindowSelections& items)
{
    std::vector<std::uint32_t> ids;
    for (const auto& item : items) ids.push_back(item->windowId);
    return ids;
}

TEST(PickerWindowQuery, OffersTheWindowsInFrontOnEachMonitor)
{
    for (const bool withManager : {true, false}) {
        SCOPED_TRACE(withManager ? "with openbox" : "without a window manager");
        testing::VirtualDisplay display("1280x480x24");
        ASSERT_TRUE(display.ready());
        ASSERT_TRUE(display.splitIntoTwoMonitors(640, 480));
        std::unique_ptr<testing::TestWindowManager> manager;
        if (withManager) {
            manager = std::make_unique<testing::TestWindowManager>(display);
            ASSERT_TRUE(manager->ready());
        }
        testing::X11ClientWindows clients(display.name().toStdString());
        ASSERT_TRUE(clients.ready());
        const auto make = [&](testing::ClientWindowDescription described) {
            // WM_STATE is normally set by a window manager; without one the windows have to carry
            // it themselves.
            described.withWmState = !withManager;
            // An empty name counts as given, so the window made with "" stays unnamed, and the
            // dock, which has a type, gets no title.
            if (!described.netName && !described.type) described.netName = "window";
            return clients.make(described);
        };
        // The server hands this connection the ids of the manager's probe, which the manager may
        // not have forgotten yet: the first id goes to a window never shown.
        clients.make({.mapped = false});
        // Mapped back to front.
        const auto covered = make({.x = 150, .y = 150, .width = 100, .height = 100});
        // Asks for 100 to 400 both ways and so hides all of the window at 150 to 250, which must
        // not be offered.
        const auto front = make({.x = 100, .y = 100, .width = 300, .height = 300});
        const auto unnamed = make({.x = 900, .y = 100, .width = 120, .height = 80, .netName = ""});
        const auto dock = make({.x = 700, .y = 400, .width = 500, .height = 40, .type = "_NET_WM_WINDOW_TYPE_DOCK"});
        // Runs from x 560 to 720, 80 pixels on each side of the border at 640, so both monitors
        // have to offer it.
        const auto across = make({.x = 560, .y = 200, .width = 160, .height = 80});
        QThread::msleep(withManager ? 300 : 0); // the manager frames and restacks them

        auto connection = x11::connectForCapture(X11Session{display.name().toStdString(), "x11"});
        ASSERT_TRUE(connection);
        const auto stacked = stackedWindows(connection->get(), connection->root());
        ASSERT_TRUE(stacked);
        // The dock has to be in the raw list; otherwise its absence from the right monitor's
        // offers would prove nothing about the selection.
        const auto listedDock = std::ranges::find(*stacked, dock, &StackedWindow::windowId);
        ASSERT_NE(listedDock, stacked->end());
        EXPECT_EQ(listedDock->kind, WindowKind::dock);

        const ScreenSpace space(480);
        WindowSelections left, right;
        // Both lists are filled from one snapshot, so they can differ only by the monitor's
        // rectangle.
        refreshWindowItems(left, stacked, {space, {0, 0, 640, 480}}, {});
        refreshWindowItems(right, stacked, {space, {640, 0, 640, 480}}, {});
        EXPECT_EQ(offeredIds(left), (std::vector<std::uint32_t>{across, front}));
        // The unnamed window is offered, while the dock, which lies wholly on this monitor, is
        // not.
        EXPECT_EQ(offeredIds(right), (std::vector<std::uint32_t>{across, unnamed}));
        (void)covered;
    }
}

} // namespace
} // namespace corvane

namespace corvane {
namespace {

TEST(PickerWindowQuery, TheWatchAsksAgainOnlyAfterAChange)
{
    testing::VirtualDisplay display("640x480x24");
    ASSERT_TRUE(display.ready());
    testing::X11ClientWindows clients(display.name().toStdString());
    ASSERT_TRUE(clients.ready());
    const auto first = clients.make({.x = 10, .y = 10, .netName = "first", .withWmState = true});
    // One watch answers all three queries, so the later answers have to take in changes made after
    // it was built.
    StackedWindowsWatch watch(X11Session{display.name().toStdString(), "x11"});
    const auto ids = [&] {
        std::vector<std::uint32_t> listed;
        // A failed query reads as an empty list and so fails the comparison; value_or returns the
        // vector by value, which keeps it alive through the loop.
        for (const StackedWindow& window : watch.windows().value_or(std::vector<StackedWindow>{}))
            listed.push_back(window.windowId);
        return listed;
    };
    EXPECT_EQ(ids(), std::vector<std::uint32_t>{first});
    const auto second = clients.make({.x = 50, .y = 50, .netName = "second", .withWmState = true});
    EXPECT_EQ(ids(), (std::vector<std::uint32_t>{second, first})) << "a window mapped since is seen";
    clients.destroy(first);
    EXPECT_EQ(ids(), std::vector<std::uint32_t>{second}) << "a window gone since is dropped";
}

} // namespace
} // namespace corvane
