#pragma once

#include "platform/capture/X11Session.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

struct xcb_connection_t;

namespace corvane {

// The child of the root that holds the window (the window itself when no window manager framed
// it); none when the window is gone.
std::optional<std::uint32_t> topLevelWindowOf(xcb_connection_t* connection, std::uint32_t root, std::uint32_t window);

// Waits until the X server reports each window off the screen: unmapped or gone, together with
// the top-level window that holds it (the frame a window manager put around it, which it takes
// away only after the window left). Asks on a connection of its own and blocks the calling
// thread; the windows' owner must have sent its requests to the server first. False when the
// deadline came first, or when the server cannot be asked.
bool waitUntilOffScreen(const std::vector<std::uint32_t>& windows, std::chrono::milliseconds deadline,
                        const X11Session& session = X11Session::fromEnvironment());

} // namespace corvane
