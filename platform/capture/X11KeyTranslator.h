#pragma once

#include "platform/capture/KeyEvent.h"

#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct xcb_connection_t;

namespace corvane::x11 {

// Turns the presses and releases of X11 key codes into key events of the system's key space.
// It keeps an XKB state of its own that follows every key, so that the modifiers, Caps Lock and
// the layout group of the user's keyboard apply as they would to a window with the focus.
// The event's time is left to the caller.
class KeyTranslator {
public:
    // The keymap and state of the server's core keyboard; null without the XKB extension.
    static std::unique_ptr<KeyTranslator> fromCoreKeyboard(xcb_connection_t* connection);
    // A keymap of the given rules and layout names, in a neutral state (for tests).
    static std::unique_ptr<KeyTranslator> fromNames(const xkb_rule_names& names);

    ~KeyTranslator();
    KeyTranslator(const KeyTranslator&) = delete;
    KeyTranslator& operator=(const KeyTranslator&) = delete;

    // A key-down event for a key with a virtual key code, a flags-changed event for a modifier
    // key; none for keys the system's key space has no code for.
    std::optional<KeyEvent> press(xkb_keycode_t key);
    // A flags-changed event for a modifier key; none for any other key.
    std::optional<KeyEvent> release(xkb_keycode_t key);

private:
    KeyTranslator(xkb_context* context, xkb_keymap* keymap, xkb_state* state);

    std::uint32_t baseKeySymbol(xkb_keycode_t key, xkb_layout_index_t layout) const;
    std::optional<std::uint16_t> keyCode(xkb_keycode_t key) const;
    std::uint64_t modifierFlags() const;
    // The text of the key with only the modifiers of `kept` of the current state applied.
    std::string text(xkb_keycode_t key, xkb_mod_mask_t kept);
    KeyEvent flagsChanged(std::uint16_t code) const;

    xkb_context* context_;
    xkb_keymap* keymap_;
    xkb_state* state_;
    xkb_state* scratch_; // for the texts with fewer modifiers
    xkb_mod_mask_t shiftAndLocks_ = 0;
    xkb_mod_mask_t numLock_ = 0;
};

} // namespace corvane::x11
