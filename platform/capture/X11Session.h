#pragma once

#include <optional>
#include <string>

namespace corvane {

// Which X server a capture source talks to, as the desktop session names it. The screen input
// and the key tap read this from the environment; tests name their own server.
struct X11Session {
    std::optional<std::string> displayName; // $DISPLAY, such as ":0"
    std::optional<std::string> sessionType; // $XDG_SESSION_TYPE, such as "x11" or "wayland"

    static X11Session fromEnvironment();
};

} // namespace corvane
