/*
 * Checks how on-screen windows are found, named and placed, by making real X11 windows on a
 * virtual display and reading them back through WindowInfo. The fixture owns the display and the
 * client connection; a test starts a window manager on top if it needs one, because the list is
 * built differently with and without it. Expected positions are compared with numbers worked out
 * by hand or with the pixels of a screenshot. The last two tests need no server and pass plain
 * display data to the functions that order displays and pick the one for a rectangle.
 */
#include "platform/capture/WindowInfo.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/X11ClientWindows.h"
#include "tests/support/X11Windows.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

namespace corvane {
namespace {

using testing::ClientWindowDescription;

// Keeps the order of the list, so a single comparison checks both which windows are listed and how
// they are stacked.
std::vector<std::string> namesOf(const std::vector<WindowInfo>& windows)
{
    std::vector<std::string> names;
    for (const WindowInfo& window : windows) names.push_back(window.windowName);
    return names;
}

// The result points into the caller's vector: it is valid only while that vector lives unchanged,
// and null if no window has the name.
const WindowInfo* named(const std::vector<WindowInfo>& windows, const std::string& name)
{
    for (const WindowInfo& window : windows)
        if (window.windowName == name) return &window;
    return nullptr;
}

// Linux keeps a short command name for the process in this file, cut to 15 characters. getline
// drops the newline at its end.
std::string ownCommandName()
{
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// The windows a list must skip, whatever keeps the list: each is named, owned and placed, and
// lacks one thing.
std::vector<ClientWindowDescription> skippedWindows(bool withWmState)
{
    auto described = [withWmState](const char* name) {
        // The spot asked for lies apart from the places asked for the windows that the tests
        // expect to see, so these don't hide them or disturb their pixels.
        ClientWindowDescription window{.x = 500, .y = 300, .width = 60, .height = 40, .netName = name, .wmClass = "Skipped"};
        // Without a window manager nobody else sets WM_STATE, and a window lacking it is skipped
        // for that alone. Setting it here makes sure that the one property changed below is the
        // reason.
        window.withWmState = withWmState;
        return window;
    };
    std::vector<ClientWindowDescription> skipped;
    skipped.push_back(described("Dock"));
    skipped.back().type = "_NET_WM_WINDOW_TYPE_DOCK";
    skipped.push_back(described("Menu"));
    skipped.back().type = "_NET_WM_WINDOW_TYPE_POPUP_MENU";
    skipped.push_back(described("Ours"));
    skipped.back().sharingNone = true;
    skipped.push_back(described("Minimised"));
    skipped.back().hidden = true;
    skipped.push_back(described("Unmapped"));
    skipped.back().mapped = false;
    skipped.push_back(described(""));
    // The name has to be removed, not just left empty: an empty title counts as a name, and the
    // window would be listed.
    skipped.back().netName.reset(); // no name at all
    skipped.push_back(described("Ownerless"));
    // No process id is set either, so nothing is left to tell the owner from.
    skipped.back().wmClass.reset();
    return skipped;
}

// Whether the root's pixels say the rectangle is the window's client area: its corners have the
// window's colour and the pixels just outside them do not.
void expectClientAreaOnScreen(const QImage& screen, const QRect& bounds, QRgb colour)
{
    // The mask drops the alpha byte that QImage adds to a pixel, since the colours here are plain
    // RGB. bottomRight is the last pixel inside a QRect, so one step further is already outside.
    // The rectangle must keep a pixel's distance from the edges of the screen for the outer checks
    // to hit the image.
    for (const QPoint& corner : {bounds.topLeft(), bounds.bottomRight()})
        EXPECT_EQ(screen.pixel(corner) & 0xffffff, colour) << corner.x() << "," << corner.y();
    EXPECT_NE(screen.pixel(bounds.topLeft() - QPoint(1, 1)) & 0xffffff, colour);
    EXPECT_NE(screen.pixel(bounds.bottomRight() + QPoint(1, 1)) & 0xffffff, colour);
}

class WindowInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // working display and connection.
        ASSERT_TRUE(display.ready());
        ASSERT_TRUE(windows.ready());
    }
    X11Session session() const { return {.displayName = display.name().toStdString(), .sessionType = "x11"}; }

    // The order of these two members matters: the windows connect by the display's name, so the
    // display must be built first, and it is then also destroyed last.
    testing::VirtualDisplay display{"640x480x24"};
    testing::X11ClientWindows windows{display.name().toStdString()};
};

TEST_F(WindowInfoTest, UnderAWindowManagerTheClientsAreListedFrontFirstWithTheirClientArea)
{
    // Started before any window is made, so that it takes over the windows as they appear.
    testing::TestWindowManager manager(display);
    ASSERT_TRUE(manager.ready());
    windows.make({.x = 40, .y = 60, .width = 200, .height = 100, .colour = 0xcc3366, .netName = "Main — ü",
                  .wmClass = "Alpha"});
    // Made between the windows that should be listed, so one that slipped through would turn up in
    // the middle of the expected list.
    for (const ClientWindowDescription& described : skippedWindows(false)) windows.make(described);
    // The old WM_NAME property holds the é as the single Latin-1 byte e9, while the list is
    // expected to give it as UTF-8. With no class set, the owner has to come from the process id,
    // here the test's own.
    windows.make({.x = 300, .y = 200, .width = 120, .height = 90, .colour = 0x22aa44, .wmName = "Caf\xe9",
                  .pid = std::uint32_t(getpid()), .type = "_NET_WM_WINDOW_TYPE_DIALOG"});
    windows.make({.x = 320, .y = 40, .width = 100, .height = 50, .colour = 0x3355ff, .netName = "Tools",
                  .wmClass = "Beta", .type = "_NET_WM_WINDOW_TYPE_UTILITY"});
    // An empty title is a title all the same.
    windows.make({.x = 450, .y = 40, .width = 60, .height = 50, .netName = "", .wmClass = "Gamma"});

    // The window manager stacks each window as it takes it over: the list settles once it has
    // taken all four.
    const std::vector<std::string> frontFirst{"", "Tools", "Café", "Main — ü"};
    // Declared outside the wait because every try overwrites it; the last reading is what the
    // checks below work on.
    std::vector<WindowInfo> listed;
    (void)testing::waitFor([&] { return namesOf(listed = WindowInfo::onScreenWindows(session())) == frontFirst; });
    // The wait's own result is ignored, so this is where a timeout shows, with both lists printed.
    // It also guarantees that the lookups by name below don't return null.
    ASSERT_EQ(namesOf(listed), frontFirst);
    EXPECT_EQ(named(listed, "Main — ü")->processName, "Alpha");
    EXPECT_EQ(named(listed, "Café")->processName, ownCommandName()) << "no WM_CLASS: the process's own name";

    // The client area, not the frame the window manager drew around it.
    const QImage screen = testing::X11Windows(display.name().toStdString()).screenshot();
    // The colours tell the windows apart in the screenshot, so a position is checked against what
    // is really drawn and not against the numbers asked for, which the window manager may change.
    const struct {
        const char* name;
        QSize size;
        QRgb colour;
    } placed[] = {{"Main — ü", {200, 100}, 0xcc3366}, {"Café", {120, 90}, 0x22aa44}, {"Tools", {100, 50}, 0x3355ff}};
    for (const auto& window : placed) {
        SCOPED_TRACE(window.name);
        const QRect bounds = named(listed, window.name)->bounds;
        EXPECT_EQ(bounds.size(), window.size);
        expectClientAreaOnScreen(screen, bounds, window.colour);
    }
}

TEST_F(WindowInfoTest, WithoutAWindowManagerTheMappedTopLevelsWithWmStateAreListed)
{
    // Plays the part of a window manager's frame: a top-level with neither a title nor WM_STATE,
    // which isn't listed itself but holds the real client window inside.
    const xcb_window_t frame =
        windows.make({.x = 30, .y = 20, .width = 260, .height = 140, .colour = 0x101010, .wmClass = "Frame"});
    windows.make({.x = 10, .y = 30, .width = 200, .height = 100, .colour = 0xcc3366, .netName = "Framed",
                  .wmClass = "Alpha", .withWmState = true, .parent = frame});
    // Named, owned and visible, yet not listed: without a window manager, WM_STATE is what marks a
    // client window.
    windows.make({.x = 400, .y = 50, .width = 80, .height = 60, .colour = 0x22aa44, .netName = "No WM_STATE",
                  .wmClass = "Beta"});
    for (const ClientWindowDescription& described : skippedWindows(true)) windows.make(described);
    windows.make({.x = 350, .y = 250, .width = 120, .height = 90, .colour = 0x3355ff, .netName = "Top",
                  .wmClass = "Beta", .withWmState = true});

    // One reading is enough here, as there is no window manager that takes over the windows with a
    // delay.
    const std::vector<WindowInfo> listed = WindowInfo::onScreenWindows(session());
    // Top was made last and so lies in front.
    EXPECT_EQ(namesOf(listed), (std::vector<std::string>{"Top", "Framed"}));
    const WindowInfo* framed = named(listed, "Framed");
    ASSERT_NE(framed, nullptr);
    // The child sits at 10, 30 inside a frame at 30, 20, which gives 40, 50 on the root window.
    EXPECT_EQ(framed->bounds, QRect(40, 50, 200, 100)) << "in root coordinates";
    EXPECT_EQ(framed->processName, "Alpha");
}

TEST_F(WindowInfoTest, OneWindowIsDescribedWhateverItsKindAndPlacedOnItsDisplay)
{
    // The list skips docks, but asking for a window by its id describes it all the same. It has no
    // class and no process id, hence the empty process name expected below.
    const xcb_window_t dock = windows.make({.x = 100, .y = 50, .width = 200, .height = 100, .netName = "Dock",
                                            .type = "_NET_WM_WINDOW_TYPE_DOCK"});
    const xcb_window_t unnamed = windows.make({.x = 0, .y = 0, .width = 10, .height = 10, .wmClass = "Alpha"});
    const xcb_window_t untitled =
        windows.make({.x = 0, .y = 0, .width = 10, .height = 10, .netName = "", .wmClass = "Alpha"});

    const auto described = WindowInfo::windowInfo(dock, session());
    ASSERT_TRUE(described);
    EXPECT_EQ(*described, (WindowInfo{dock, "Dock", QRect(100, 50, 200, 100), ""}));
    EXPECT_FALSE(WindowInfo::windowInfo(unnamed, session())) << "a window without a name is not described";
    const auto emptyTitle = WindowInfo::windowInfo(untitled, session());
    ASSERT_TRUE(emptyTitle) << "an empty title is a name";
    EXPECT_EQ(emptyTitle->windowName, "");
    // An id that belongs to no window gives an empty result, not a failure.
    EXPECT_FALSE(WindowInfo::windowInfo(0x7fffff, session()));

    // The frame with y up from the bottom of the 480-pixel display.
    const auto placed = WindowInfo::screenAndFrame(dock, session());
    ASSERT_TRUE(placed);
    // 480 - 50 - 100 = 330 is the distance from the bottom of the display to the window's lower
    // edge. x and the size stay as they are; only the direction of y changes.
    EXPECT_EQ(placed->frame, QRect(100, 480 - 50 - 100, 200, 100));
    ASSERT_TRUE(placed->screen);
    EXPECT_EQ(placed->screen->bounds, QRect(0, 0, 640, 480));
    EXPECT_FALSE(WindowInfo::screenAndFrame(0x7fffff, session()));
}

TEST(WindowInfoSessions, WithoutAnX11ServerToAskTheListIsEmpty)
{
    testing::VirtualDisplay display;
    ASSERT_TRUE(display.ready());
    testing::X11ClientWindows windows(display.name().toStdString());
    const xcb_window_t shown =
        windows.make({.netName = "Shown", .wmClass = "Alpha", .withWmState = true});
    // Proves first that the window is listed in a proper session, so the empty lists below come
    // from the session values alone.
    ASSERT_EQ(WindowInfo::onScreenWindows({.displayName = display.name().toStdString(), .sessionType = "x11"}).size(), 1u);

    // The second session names a working display, so only its type keeps the server from being
    // asked.
    for (const X11Session& session : {X11Session{.displayName = std::nullopt, .sessionType = "x11"},
                                      X11Session{.displayName = display.name().toStdString(), .sessionType = "wayland"}}) {
        EXPECT_TRUE(WindowInfo::onScreenWindows(session).empty());
        EXPECT_FALSE(WindowInfo::windowInfo(shown, session));
    }
}

// Two displays side by side, the primary output second in the server's order: the session's
// displays list it first, so it is the main display and the screen of a window lying across both.
TEST(MainDisplayFirstTest, ThePrimaryOutputLeadsAndTheRestKeepTheServersOrder)
{
    // Feeds the ordering from two functions that return fixed data, in place of a server. They
    // capture by copy, so they don't depend on the arguments' lifetime.
    const auto read = [](std::vector<ScreenDisplay> outputs, std::optional<std::uint32_t> primary) {
        return screenDisplays(DisplayReading{[=] { return outputs; }, [=] { return primary; }});
    };
    const ScreenDisplay left{7, QRect(0, 0, 640, 480)}, right{8, QRect(640, 0, 640, 480)}, third{9, QRect(1280, 0, 800, 600)};
    // The primary is moved to the front, not swapped with the first: with 9 as primary the order
    // is third, left, right. An id that matches no display, such as 42, changes nothing.
    const struct {
        const char* name;
        std::optional<std::uint32_t> primary;
        std::vector<ScreenDisplay> ordered;
    } cases[] = {
        {"the primary second", 8u, {right, left, third}},
        {"the primary last", 9u, {third, left, right}},
        {"the primary first", 7u, {left, right, third}},
        {"no primary", std::nullopt, {left, right, third}},
        {"a primary that shows nothing", 42u, {left, right, third}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read({left, right, third}, c.primary), c.ordered);
    }
    // The rectangle runs from x 600 to 699 and meets both displays. The right one wins because
    // being primary put it first in the list.
    const auto across = screenContaining(QRect(600, 10, 100, 50), read({left, right}, 8u));
    ASSERT_TRUE(across);
    EXPECT_EQ(across->displayId, 8u);
    EXPECT_TRUE(read({}, 8u).empty());
}

TEST(ScreenContainingTest, TheFirstDisplayMeetingTheRectangleWins)
{
    // Listed with the left display first, so the same rectangle across both now gives 7. One at y
    // 500 lies below the 480-pixel displays and gives none.
    const std::vector<ScreenDisplay> displays{{7, QRect(0, 0, 640, 480)}, {8, QRect(640, 0, 640, 480)}};
    const struct {
        QRect rect;
        std::optional<std::uint32_t> display;
    } cases[] = {
        {QRect(700, 10, 50, 50), 8u},
        {QRect(600, 10, 100, 50), 7u}, // across both
        {QRect(0, 500, 10, 10), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto found = screenContaining(c.rect, displays);
        // Turned into an optional id, so that finding no display can be compared in the same line
        // as finding one.
        EXPECT_EQ(found ? std::optional(found->displayId) : std::nullopt, c.display);
    }
}

} // namespace
} // namespace corvane
