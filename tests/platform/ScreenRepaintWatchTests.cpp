// What a window leaves on the screen is waited for until it is drawn again: at once where the
// server paints a background, never where a program does not draw, and then only until the
// deadline.
#include "platform/capture/ScreenRepaintWatch.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/X11ClientWindows.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

namespace corvane {
namespace {

using namespace std::chrono_literals;

void sync(xcb_connection_t* connection)
{
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

TEST(ScreenRepaintWatchTest, WaitsUntilWhatAWindowLeftIsDrawnAgainOrTheDeadline)
{
    testing::VirtualDisplay display;
    ASSERT_TRUE(display.ready());
    testing::X11ClientWindows windows(display.name().toStdString());
    ASSERT_TRUE(windows.ready());
    xcb_connection_t* connection = windows.connection();
    const X11Session session{.displayName = display.name().toStdString(), .sessionType = "x11"};
    const QRect covered(100, 100, 200, 150);
    const auto coveringWindow = [&] {
        return windows.make({.x = covered.x(), .y = covered.y(), .width = covered.width(), .height = covered.height()});
    };

    // Over the root, whose background the server paints as the window goes.
    xcb_window_t covering = coveringWindow();
    sync(connection);
    auto watch = ScreenRepaintWatch::start(session);
    ASSERT_NE(watch, nullptr);
    windows.destroy(covering);
    EXPECT_TRUE(watch->waitUntilRepainted(covered, 30s));
    watch.reset();

    // Over a window without a background whose program never draws: the old pixels stay.
    const xcb_window_t undrawn = xcb_generate_id(connection);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const std::uint32_t none[] = {XCB_NONE};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, undrawn, screen->root, 50, 50, 400, 300, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXMAP, none);
    xcb_map_window(connection, undrawn);
    covering = coveringWindow();
    sync(connection);
    watch = ScreenRepaintWatch::start(session);
    ASSERT_NE(watch, nullptr);
    windows.destroy(covering);
    EXPECT_FALSE(watch->waitUntilRepainted(covered, 300ms));

    EXPECT_EQ(ScreenRepaintWatch::start(X11Session{}), nullptr) << "no X server";
}

// A watch that runs since one window left, told that another is about to leave: what was drawn
// where that one stands, before it is gone, is no drawing again of what it covers.
TEST(ScreenRepaintWatchTest, WhatIsDrawnBeforeALeavingWindowIsGoneDoesNotCount)
{
    testing::VirtualDisplay display;
    ASSERT_TRUE(display.ready());
    testing::X11ClientWindows windows(display.name().toStdString());
    ASSERT_TRUE(windows.ready());
    xcb_connection_t* connection = windows.connection();
    const X11Session session{.displayName = display.name().toStdString(), .sessionType = "x11"};
    const QRect first(20, 20, 100, 100), second(300, 100, 200, 150);
    const auto make = [&](const QRect& place) {
        return windows.make({.x = place.x(), .y = place.y(), .width = place.width(), .height = place.height()});
    };
    // Under the second window, one without a background whose program never draws.
    const xcb_window_t undrawn = xcb_generate_id(connection);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const std::uint32_t none[] = {XCB_NONE};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, undrawn, screen->root, 250, 50, 400, 300, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXMAP, none);
    xcb_map_window(connection, undrawn);
    const xcb_window_t leavingFirst = make(first);
    sync(connection);
    const auto watch = ScreenRepaintWatch::start(session);
    ASSERT_NE(watch, nullptr);
    windows.destroy(leavingFirst);
    // The second window comes, and is drawn (its background, by the server) under the watch.
    const xcb_window_t leavingSecond = make(second);
    sync(connection);
    EXPECT_TRUE(watch->waitUntilRepainted(QRegion(first) + second, 30s));

    // Told that it leaves; until it is gone it is drawn again, as a window manager draws the frame
    // around a window that went.
    watch->forgetUntilGone(leavingSecond, second);
    xcb_clear_area(connection, 0, leavingSecond, 0, 0, 0, 0);
    windows.destroy(leavingSecond);
    EXPECT_TRUE(watch->waitUntilRepainted(first, 30s)) << "what was drawn elsewhere still counts";
    EXPECT_FALSE(watch->waitUntilRepainted(second, 300ms));
}

} // namespace
} // namespace corvane
