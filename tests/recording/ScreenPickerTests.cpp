// Picks as a user makes them, on a private X server with two monitors made of one output's
// halves (neither has an output of its own name): XTest moves the pointer and presses the keys.
#include "Corvane/recording/ScreenSelectionManager.h"
#include "platform/capture/ScreenPictures.h"
#include "tests/support/ChildTestOnDisplay.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/X11ClientWindows.h"
#include "tests/support/X11TestInput.h"

#include <QGuiApplication>
#include <QPainter>
#include <QProcess>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Set for the child process that runs the picks. Without it the fixture skips, so an ordinary run
// of this binary reaches them through ScreenPickerTest, which supplies the private display.
constexpr const char* pickerChildVariable = "CORVANE_SCREEN_PICKER_CHILD";
// Plain 0xRRGGBB without alpha, so pixels read from an image are masked with 0xffffff before they
// are compared with these.
constexpr std::uint32_t leftColour = 0x3a6ea5, stripeColour = 0xd8a31a, rightColour = 0x2e8b57, targetColour = 0xb03060;
constexpr std::uint32_t controlKey = 0xffe3, altKey = 0xffe9, tabKey = 0xff09, escapeKey = 0xff1b;

// Logs the callbacks in order, so a test can check the whole sequence as well as wait for its end.
struct PickDelegate : SelectionManagerDelegate {
    std::vector<std::string> calls;
    void selectionWillStart(SelectionManager&) override { calls.push_back("willStart"); }
    void selectionDidStart(SelectionManager&) override { calls.push_back("didStart"); }
    void selectionWillFinish(SelectionManager&) override { calls.push_back("willFinish"); }
    void selectionDidFinish(SelectionManager&) override { calls.push_back("didFinish"); }
    // Looks at the last entry alone, which is why startPick() empties the log: a didFinish left
    // from an earlier pick would end the next wait at once.
    bool finished() const { return !calls.empty() && calls.back() == "didFinish"; }
};

class ScreenPickerChild : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, and it comes before the checks that
        // need two monitors and a working XTest connection.
        if (qEnvironmentVariableIsEmpty(pickerChildVariable)) GTEST_SKIP() << "run by ScreenPickerTest";
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
        ASSERT_TRUE(input.ready());
    }

    // A new pick, started and given time to show its panels.
    std::unique_ptr<ScreenSelectionManager> startPick()
    {
        delegate = PickDelegate();
        auto manager = std::make_unique<ScreenSelectionManager>(X11Session::fromEnvironment(), panels);
        // Set before startSelection(), or willStart would go unrecorded. The manager holds a plain
        // pointer to the fixture's member, so each manager has to go before the fixture does.
        manager->delegate = &delegate;
        manager->startSelection();
        testing::runEvents(300);
        return manager;
    }

    bool waitForFinish() { return testing::waitFor([&] { return delegate.finished(); }, 5000); }
    void settle() { testing::runEvents(250); }

    // Both panels side by side, as the user sees them.
    static QImage shownPanels(const ScreenSelectionManager& manager)
    {
        // The image starts uninitialised. Its contents are defined only while the two 640x480
        // panels are up and cover it, so call this before a pick finishes.
        QImage both(1280, 480, QImage::Format_RGB32);
        QPainter painter(&both);
        for (const auto& panel : manager.windowsScreen())
            painter.drawImage(panel->geometry().topLeft(), panel->view().grab().toImage());
        return both;
    }

    // Built with the fixture, thus before SetUp() runs, even when the test is then skipped;
    // ready() is checked only past the skip.
    testing::X11TestInput input{qgetenv("DISPLAY").toStdString()};
    PickDelegate delegate;
    // Handed from pick to pick, as the application's picks hand them on.
    std::shared_ptr<PickerPanels> panels = std::make_shared<PickerPanels>();
};

TEST_F(ScreenPickerChild, PicksWindowsScreensAndAreas)
{
    // The id of the window that panel's view has as current, or 0, which is no valid X window,
    // when there is none.
    const auto windowUnder = [](const ScreenSelectionManager& manager, int panel) {
        const auto& item = manager.windowsScreen().at(std::size_t(panel))->view().currentWindow();
        return item ? item->windowId : 0u;
    };

    {
        SCOPED_TRACE("hover, and a click on a window");
        input.movePointer(150, 150);
        auto manager = startPick();
        ASSERT_EQ(manager->windowsScreen().size(), 2u) << "a panel per screen";
        EXPECT_EQ(delegate.calls, (std::vector<std::string>{"willStart", "didStart"}));
        // Both positions lie in the target window, which covers x 100 to 299 and y 100 to 249.
        // This second move happens with the panels already up.
        input.movePointer(160, 160);
        settle();
        const std::uint32_t hovered = windowUnder(*manager, 0);
        EXPECT_NE(hovered, 0u);
        EXPECT_TRUE(matchesGolden(shownPanels(*manager), "screen-picker-hovering", 24, 0.02));
        // The same point as the hover, so the picked window must be the one that was highlighted.
        input.click(160, 160);
        ASSERT_TRUE(waitForFinish());
        ASSERT_TRUE(manager->selection());
        EXPECT_EQ(manager->selection()->windowId, hovered);
        EXPECT_EQ(manager->selection()->selectionType, Selection::SelectionType::snapshot);
        EXPECT_EQ(delegate.calls, (std::vector<std::string>{"willStart", "didStart", "willFinish", "didFinish"}));
    }
    {
        SCOPED_TRACE("Escape cancels");
        auto manager = startPick();
        input.tapKey(escapeKey);
        ASSERT_TRUE(waitForFinish());
        EXPECT_FALSE(manager->selection());
        EXPECT_TRUE(manager->windowsScreen().empty());
    }
    {
        SCOPED_TRACE("a click on the desktop picks its monitor as part of the output");
        auto manager = startPick();
        // Right of x = 640 and outside the target window, the one client window listed, so the
        // click falls through to the monitor.
        input.click(1000, 50);
        ASSERT_TRUE(waitForFinish());
        ASSERT_TRUE(manager->selection() && manager->selection()->displayId);
        // Both monitors share one output, so the right one starts at x = 640 in its coordinates.
        // At full height, turning y up changes nothing: 480 - 0 - 480 = 0.
        EXPECT_EQ(manager->selection()->rect, QRect(640, 0, 640, 480));
    }
    {
        SCOPED_TRACE("Control, Tab and the loupe over the second monitor");
        auto manager = startPick();
        // Control toggles precise selection: this tap turns it on, and the one after the Tab
        // presses turns it off again.
        input.tapKey(controlKey);
        settle();
        EXPECT_TRUE(manager->state().preciseSelection);
        EXPECT_TRUE(manager->state().magnifier.isVisible);
        // The stripe covers x 640 to 899 and the right window begins at 900, so the colour changes
        // exactly at the pointer's column.
        input.movePointer(900, 240);
        settle();
        const QImage shown = shownPanels(*manager);
        // The loupe's cells, in the right panel: the column left of the mouse's shows the stripe,
        // the mouse's own the window right of it.
        const QRect loupe = ScreenSpace::flippedWithin(manager->state().magnifier.frame, 480).translated(640, 0);
        // One pixel in, then cells of ten: 1 + 5 * 10 + 5 = 56 is the middle of row 5, clear of
        // the cell edges. Columns 4 and 6 below are sampled likewise, at 46 and 66.
        const int middleY = loupe.y() + 1 + 5 * 10 + 5;
        EXPECT_EQ(shown.pixel(loupe.x() + 1 + 4 * 10 + 5, middleY) & 0xffffff, stripeColour);
        EXPECT_EQ(shown.pixel(loupe.x() + 1 + 6 * 10 + 5, middleY) & 0xffffff, rightColour);
        EXPECT_TRUE(matchesGolden(shown, "screen-picker-precise", 24, 0.02));

        const auto sides = [&] { return manager->state().magnifier.frame.width(); };
        // Holds the starting width and one more after each of four presses, so the fifth value
        // shows that the sizes wrap around to the first.
        std::vector<int> seen{sides()};
        for (int press = 0; press < 4; ++press) {
            input.tapKey(tabKey);
            settle();
            seen.push_back(sides());
        }
        EXPECT_EQ(seen, (std::vector<int>{112, 212, 512, 712, 112}));
        input.tapKey(controlKey);
        settle();
        EXPECT_FALSE(manager->state().preciseSelection);
        input.tapKey(escapeKey);
        ASSERT_TRUE(waitForFinish());
    }
    {
        SCOPED_TRACE("after moves the screen shows what a whole redraw shows");
        // Panels redraw only where their drawing changed: nothing of an earlier hover, crosshair,
        // label or loupe may stay behind.
        auto manager = startPick();
        // These points and the precise ones below switch monitors at each step, so a panel must
        // also erase what it drew when the pointer leaves it.
        for (const QPoint point : {QPoint(160, 160), QPoint(1000, 50), QPoint(620, 300)}) {
            input.movePointer(point.x(), point.y());
            settle();
        }
        input.tapKey(controlKey);
        settle();
        for (const QPoint point : {QPoint(900, 240), QPoint(300, 400), QPoint(700, 30), QPoint(100, 100)}) {
            input.movePointer(point.x(), point.y());
            settle();
        }
        const auto onScreen = grabScreenPictures({QRect(0, 0, 1280, 480)});
        ASSERT_TRUE(onScreen.front());
        // Images of different formats compare unequal, hence the conversion. The match is exact,
        // without the tolerance given to the golden pictures.
        EXPECT_EQ(onScreen.front()->convertToFormat(QImage::Format_RGB32), shownPanels(*manager));
        input.tapKey(escapeKey);
        ASSERT_TRUE(waitForFinish());
    }
    {
        SCOPED_TRACE("an area across the monitor line for a snapshot");
        auto manager = startPick();
        input.tapKey(controlKey);
        settle();
        input.drag(600, 100, 700, 200);
        ASSERT_TRUE(waitForFinish());
        ASSERT_TRUE(manager->selection());
        EXPECT_EQ(manager->selection()->selectionType, Selection::SelectionType::snapshot);
        // The output's own coordinates with y up: rows 100 to 200 of 480.
        EXPECT_EQ(manager->selection()->rect, QRect(600, 279, 101, 101));
    }
    {
        SCOPED_TRACE("the same area for a recording stays on its monitor");
        auto manager = startPick();
        // Alt goes down before Control and stays down through the drag. Key state belongs to the X
        // server, not to a manager, so it must be released before the next pick starts.
        input.pressKey(altKey);
        input.tapKey(controlKey); // Control with Option held: precise, and a recording
        settle();
        EXPECT_TRUE(manager->state().preciseSelection);
        EXPECT_EQ(manager->state().selectionType, Selection::SelectionType::record);
        input.drag(600, 100, 700, 200);
        ASSERT_TRUE(waitForFinish());
        input.releaseKey(altKey);
        ASSERT_TRUE(manager->selection());
        EXPECT_EQ(manager->selection()->selectionType, Selection::SelectionType::record);
        // Cut at the monitor line: columns 600 to 639 remain, 40 of the 101 dragged over, while
        // the height is untouched.
        EXPECT_EQ(manager->selection()->rect, QRect(600, 279, 40, 101));
    }
    {
        SCOPED_TRACE("a recording drag from the second monitor's first column stays on that monitor");
        auto manager = startPick();
        input.pressKey(altKey);
        input.tapKey(controlKey);
        settle();
        // Column 640 is the first of the right monitor; were it counted to the left one, the area
        // would be cut at the wrong side.
        input.drag(640, 100, 700, 200);
        ASSERT_TRUE(waitForFinish());
        input.releaseKey(altKey);
        ASSERT_TRUE(manager->selection());
        // Nothing is cut here: 700 - 640 + 1 = 61 columns.
        EXPECT_EQ(manager->selection()->rect, QRect(640, 279, 61, 101));
    }
    {
        SCOPED_TRACE("a drag from the desktop's corner is an area");
        auto manager = startPick();
        input.tapKey(controlKey);
        settle();
        input.drag(0, 0, 49, 29);
        ASSERT_TRUE(waitForFinish());
        ASSERT_TRUE(manager->selection());
        // Columns 0 to 49 and rows 0 to 29 give 50 by 30, with the bottom edge at 480 - 30 = 450.
        EXPECT_EQ(manager->selection()->rect, QRect(0, 450, 50, 30));
    }
    {
        SCOPED_TRACE("a change of the screens cancels (last: the monitors change)");
        auto manager = startPick();
        // execute() blocks until xrandr exits. No key or click follows, so the finish can come
        // only from the monitor change.
        QProcess::execute("xrandr", {"--delmonitor", "RIGHT"});
        ASSERT_TRUE(waitForFinish());
        EXPECT_FALSE(manager->selection());
    }
}

TEST(ScreenPickerTest, PicksOnTwoMonitorsOfOneOutput)
{
    testing::VirtualDisplay display("1280x480x24");
    ASSERT_TRUE(display.ready());
    // Kept until the child has run: an X server destroys a client's windows when its connection
    // closes.
    testing::X11TestInput input(display.name().toStdString());
    ASSERT_TRUE(input.ready());
    input.showWindow(0, 0, 640, 480, leftColour);
    input.showWindow(640, 0, 260, 480, stripeColour);
    input.showWindow(900, 0, 380, 480, rightColour);
    // A client window as a program makes it, listed as the desktop lists its windows.
    testing::X11ClientWindows clients(display.name().toStdString());
    ASSERT_TRUE(clients.ready());
    clients.make({.x = 100, .y = 100, .width = 200, .height = 150, .colour = targetColour, .netName = "target",
                  .withWmState = true});
    // Needed before the child starts, since its fixture asserts two screens.
    ASSERT_TRUE(display.splitIntoTwoMonitors(640, 480));

    // The filter must match the fixture and test names above. All picks run in this one process,
    // which lets them share the panels.
    const auto run = testing::runChildTestOnDisplay(display, pickerChildVariable,
                                                    "ScreenPickerChild.PicksWindowsScreensAndAreas", 120000);
    EXPECT_TRUE(run.passed) << run.output.toStdString();
}

} // namespace
} // namespace corvane
