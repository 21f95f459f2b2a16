/*
 * Wraps the exchanges with the X server that the clipboard code needs: bounded waits, atoms, the
 * screen, a hidden window and the server's clock. waitForInput() and isReadable() are what the
 * waitForEvent() template sleeps on and stops by. serverTime() builds on that template and needs a
 * window that reports property changes, as one from createHiddenWindow() does.
 */
#include "platform/system/XcbSupport.h"

#include <poll.h>

namespace corvane::x11 {

void waitForInput(xcb_connection_t* connection, Clock::time_point deadline, int stop)
{
    // Rounded up, so that 0.4 ms left waits 1 ms; rounded down to 0 it would return at once and
    // keep waitForEvent() spinning until the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return;
    pollfd descriptors[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {stop, POLLIN, 0}};
    poll(descriptors, stop >= 0 ? 2 : 1, int(left)); // an interruption only makes the caller look again
}

bool isReadable(int descriptor)
{
    if (descriptor < 0) return false;
    pollfd polled{descriptor, POLLIN, 0};
    return poll(&polled, 1, 0) > 0 && (polled.revents & POLLIN) != 0;
}

std::vector<xcb_atom_t> internAtoms(xcb_connection_t* connection, std::initializer_list<std::string_view> names,
                                    bool onlyIfExists)
{
    // All requests go out before the first reply is awaited, so six names cost about one round
    // trip instead of six.
    std::vector<xcb_intern_atom_cookie_t> cookies;
    cookies.reserve(names.size());
    for (const auto name : names)
        cookies.push_back(xcb_intern_atom(connection, onlyIfExists, std::uint16_t(name.size()), name.data()));
    std::vector<xcb_atom_t> atoms;
    atoms.reserve(names.size());
    for (const auto cookie : cookies) {
        const XcbPointer<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
        // A failed lookup keeps its place as NONE, so that callers can pick atoms by the position
        // of the name.
        atoms.push_back(reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE));
    }
    return atoms;
}

const xcb_screen_t* screenOf(xcb_connection_t* connection, int screenNumber)
{
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int index = 0; screens.rem > 0; ++index, xcb_screen_next(&screens)) {
        if (index == screenNumber) return screens.data;
    }
    return nullptr;
}

xcb_window_t createHiddenWindow(xcb_connection_t* connection, const xcb_screen_t& screen)
{
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, 0, window, screen.root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    return window;
}

std::optional<xcb_timestamp_t> serverTime(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, property, XCB_ATOM_INTEGER, 32, 0, nullptr);
    // Events queued ahead of the notification are dropped, so call this before the connection
    // carries any that matter.
    const auto event = waitForEvent(connection, Clock::now() + std::chrono::seconds(3), [&](const xcb_generic_event_t& candidate) {
        if (eventType(candidate) != XCB_PROPERTY_NOTIFY) return false;
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(candidate);
        return notify.window == window && notify.atom == property;
    });
    if (!event) return std::nullopt;
    return reinterpret_cast<const xcb_property_notify_event_t&>(*event).time;
}

} // namespace corvane::x11
