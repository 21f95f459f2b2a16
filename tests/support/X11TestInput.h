#pragma once

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace corvane::testing {

// A connection of the test's own to its X server, injecting pointer and key input through XTest
// as a user would, and drawing plain windows of one colour.
class X11TestInput {
public:
    explicit X11TestInput(const std::string& display)
    {
        int screenNumber = 0;
        connection_ = xcb_connect(display.c_str(), &screenNumber);
        if (xcb_connection_has_error(connection_)) return;
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    }
    ~X11TestInput() { xcb_disconnect(connection_); }
    X11TestInput(const X11TestInput&) = delete;
    X11TestInput& operator=(const X11TestInput&) = delete;

    bool ready() const { return screen_ != nullptr; }
    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t root() const { return screen_->root; }

    void movePointer(int x, int y) { fake(XCB_MOTION_NOTIFY, 0, std::int16_t(x), std::int16_t(y)); }
    void pressButton(std::uint8_t button) { fake(XCB_BUTTON_PRESS, button); }
    void releaseButton(std::uint8_t button) { fake(XCB_BUTTON_RELEASE, button); }
    // Presses or releases the key that shows the keysym on its first level.
    void pressKey(std::uint32_t keysym) { fake(XCB_KEY_PRESS, keyCode(keysym)); }
    void releaseKey(std::uint32_t keysym) { fake(XCB_KEY_RELEASE, keyCode(keysym)); }
    void tapKey(std::uint32_t keysym)
    {
        pressKey(keysym);
        releaseKey(keysym);
    }

    // A click of the first button at the point. The pointer rests there first, so that the
    // toolkit has seen it arrive before the press.
    void click(int x, int y, std::chrono::milliseconds rest = std::chrono::milliseconds(100))
    {
        movePointer(x, y);
        std::this_thread::sleep_for(rest);
        pressButton(1);
        releaseButton(1);
    }
    // Presses the first button at `from`, moves to `to` in `steps` even steps and lets go there,
    // resting between steps so that the toolkit sees each motion rather than one jump.
    void drag(int fromX, int fromY, int toX, int toY, int steps = 10,
              std::chrono::milliseconds rest = std::chrono::milliseconds(40))
    {
        movePointer(fromX, fromY);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        pressButton(1);
        const int count = std::max(steps, 1);
        for (int step = 1; step <= count; ++step) {
            std::this_thread::sleep_for(rest);
            movePointer(fromX + (toX - fromX) * step / count, fromY + (toY - fromY) * step / count);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        releaseButton(1);
    }

    // A mapped window filled with the colour (0xRRGGBB) by the server itself.
    xcb_window_t showWindow(int x, int y, int width, int height, std::uint32_t colour)
    {
        const xcb_window_t window = xcb_generate_id(connection_);
        const std::uint32_t values[] = {colour, 1};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root(), std::int16_t(x), std::int16_t(y),
                          std::uint16_t(width), std::uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen_->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(connection_, window);
        sync();
        return window;
    }

    // Gives the root window the cursor of the cursor font's glyph (such as 68, the left pointer).
    void setRootCursor(std::uint16_t glyph)
    {
        const xcb_font_t font = xcb_generate_id(connection_);
        xcb_open_font(connection_, font, 6, "cursor");
        const xcb_cursor_t cursor = xcb_generate_id(connection_);
        xcb_create_glyph_cursor(connection_, cursor, font, font, glyph, std::uint16_t(glyph + 1), 0, 0, 0, 0xffff,
                                0xffff, 0xffff);
        xcb_change_window_attributes(connection_, root(), XCB_CW_CURSOR, &cursor);
        sync();
    }

    // Waits until the server has handled everything sent so far.
    void sync()
    {
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    // Whether no client holds the pointer: a grab of our own succeeds, and is let go at once. While
    // a program holds it (a popup does), a click goes to that program's window, not the one below.
    bool pointerFree()
    {
        std::unique_ptr<xcb_grab_pointer_reply_t, decltype(&std::free)> reply(
            xcb_grab_pointer_reply(connection_,
                                   xcb_grab_pointer(connection_, 0, root(), 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                                    XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                                   nullptr),
            &std::free);
        const bool free = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        if (free) xcb_ungrab_pointer(connection_, XCB_CURRENT_TIME);
        sync();
        return free;
    }

    std::uint8_t keyCode(std::uint32_t keysym)
    {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
            xcb_get_keyboard_mapping_reply(
                connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, std::uint8_t(count)), nullptr),
            &std::free);
        if (!mapping) return 0;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
        for (int key = 0; key < count; ++key) {
            if (symbols[key * mapping->keysyms_per_keycode] == keysym) return std::uint8_t(setup->min_keycode + key);
        }
        return 0;
    }

private:
    void fake(std::uint8_t type, std::uint8_t detail, std::int16_t x = 0, std::int16_t y = 0)
    {
        xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, root(), x, y, 0);
        sync();
    }

    xcb_connection_t* connection_ = nullptr;
    const xcb_screen_t* screen_ = nullptr;
};

} // namespace corvane::testing
