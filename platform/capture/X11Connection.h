#pragma once

#include "platform/capture/CaptureInputError.h"
#include "platform/capture/X11Session.h"

#include <xcb/xcb.h>

#include <expected>
#include <memory>

namespace corvane::x11 {

struct ConnectionDeleter {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using ConnectionPointer = std::unique_ptr<xcb_connection_t, ConnectionDeleter>;

// A capture source's own connection to the X server and the screen it names.
struct Connection {
    ConnectionPointer connection;
    const xcb_screen_t* screen = nullptr;

    xcb_connection_t* get() const { return connection.get(); }
    xcb_window_t root() const { return screen->root; }
};

// Connects to the session's X server. Refuses where a capture would see nothing: without a
// display name (no X server at all, or Wayland without XWayland) noXServer; in a Wayland
// session, whose XWayland root window never shows the Wayland windows, waylandSession.
std::expected<Connection, CaptureInputError> connectForCapture(const X11Session& session);

// Whether the server offers the extension (answered from xcb's cache after the first ask).
bool hasExtension(xcb_connection_t* connection, xcb_extension_t* extension);

} // namespace corvane::x11
