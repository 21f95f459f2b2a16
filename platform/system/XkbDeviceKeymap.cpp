/*
 * Reads a device's keymap and state from the X server, creating context, keymap and state in that
 * order because each is built from the one before.
 */
#include "platform/system/XkbDeviceKeymap.h"

#include <xkbcommon/xkbcommon-x11.h>

namespace corvane {

std::optional<XkbDeviceKeymap> compileDeviceKeymap(xcb_connection_t* connection, std::int32_t device)
{
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context) return std::nullopt;
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    xkb_state* state = keymap ? xkb_x11_state_new_from_device(keymap, connection, device) : nullptr;
    if (!state) {
        // The keymap may be null here, which unref accepts.
        xkb_keymap_unref(keymap);
        xkb_context_unref(context);
        return std::nullopt;
    }
    return XkbDeviceKeymap{context, keymap, state};
}

} // namespace corvane
