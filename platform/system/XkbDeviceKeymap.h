#pragma once

#include <cstdint>
#include <optional>

struct xcb_connection_t;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace corvane {

// The keymap and the current state of an X server's keyboard device, compiled in a context of
// their own. The receiver takes over one reference of each.
struct XkbDeviceKeymap {
    xkb_context* context;
    xkb_keymap* keymap;
    xkb_state* state;
};

// None when the keymap or its state cannot be had from the device; nothing is left allocated then.
std::optional<XkbDeviceKeymap> compileDeviceKeymap(xcb_connection_t* connection, std::int32_t device);

} // namespace corvane
