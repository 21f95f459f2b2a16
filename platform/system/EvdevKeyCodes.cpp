/*
 * Translates between virtual key codes and the kernel's evdev codes with one table indexed by
 * virtual key code. The forward direction reads the table directly, the backward one searches it.
 * The key of A is handled ahead of the table in both, because its stored code lies past the
 * table's end.
 */
#include "platform/system/EvdevKeyCodes.h"

#include "platform/system/KeyCodes.h"

#include <linux/input-event-codes.h>

#include <array>

namespace corvane {
namespace {

// Marks a position without an evdev key. Zero is free for this because the kernel reserves it and
// gives it to no key.
constexpr std::uint16_t none = 0;

// Indexed by virtual key code, 0 to 127.
constexpr std::array<std::uint16_t, 128> evdevCodes{
    KEY_A, KEY_S, KEY_D, KEY_F, KEY_H, KEY_G, KEY_Z, KEY_X,                                   // 0
    KEY_C, KEY_V, KEY_102ND, KEY_B, KEY_Q, KEY_W, KEY_E, KEY_R,                               // 8
    KEY_Y, KEY_T, KEY_1, KEY_2, KEY_3, KEY_4, KEY_6, KEY_5,                                   // 16
    KEY_EQUAL, KEY_9, KEY_7, KEY_MINUS, KEY_8, KEY_0, KEY_RIGHTBRACE, KEY_O,                  // 24
    KEY_U, KEY_LEFTBRACE, KEY_I, KEY_P, KEY_ENTER, KEY_L, KEY_J, KEY_APOSTROPHE,              // 32
    KEY_K, KEY_SEMICOLON, KEY_BACKSLASH, KEY_COMMA, KEY_SLASH, KEY_N, KEY_M, KEY_DOT,         // 40
    KEY_TAB, KEY_SPACE, KEY_GRAVE, KEY_BACKSPACE, none, KEY_ESC, KEY_RIGHTMETA, KEY_LEFTMETA, // 48
    KEY_LEFTSHIFT, KEY_CAPSLOCK, KEY_LEFTALT, KEY_LEFTCTRL, KEY_RIGHTSHIFT, KEY_RIGHTALT,     // 56
    KEY_RIGHTCTRL, none,                                                                      // 62
    KEY_F17, KEY_KPDOT, none, KEY_KPASTERISK, none, KEY_KPPLUS, none, KEY_NUMLOCK,            // 64
    KEY_VOLUMEUP, KEY_VOLUMEDOWN, KEY_MUTE, KEY_KPSLASH, KEY_KPENTER, none, KEY_KPMINUS,      // 72
    KEY_F18,                                                                                  // 79
    KEY_F19, KEY_KPEQUAL, KEY_KP0, KEY_KP1, KEY_KP2, KEY_KP3, KEY_KP4, KEY_KP5,               // 80
    KEY_KP6, KEY_KP7, KEY_F20, KEY_KP8, KEY_KP9, KEY_YEN, KEY_RO, KEY_KPJPCOMMA,              // 88
    KEY_F5, KEY_F6, KEY_F7, KEY_F3, KEY_F8, KEY_F9, none, KEY_F11,                            // 96
    none, KEY_F13, KEY_F16, KEY_F14, none, KEY_F10, KEY_COMPOSE, KEY_F12,                     // 104
    none, KEY_F15, KEY_INSERT, KEY_HOME, KEY_PAGEUP, KEY_DELETE, KEY_F4, KEY_END,             // 112
    KEY_F2, KEY_PAGEDOWN, KEY_F1, KEY_LEFT, KEY_RIGHT, KEY_DOWN, KEY_UP, none,                // 120
};

} // namespace

// For example, 8 gives KEY_C, while 0 and 128 both give KEY_A.
std::optional<std::uint32_t> evdevKeyCode(std::uint16_t virtualKeyCode)
{
    // This must precede the bounds test: virtualKeyCodeA is 128 and the table ends at 127, so the
    // key of A would otherwise give none.
    if (virtualKeyCode == virtualKeyCodeA) return KEY_A;
    if (virtualKeyCode >= evdevCodes.size() || evdevCodes[virtualKeyCode] == none) return std::nullopt;
    return evdevCodes[virtualKeyCode];
}

std::optional<std::uint16_t> virtualKeyCodeOfEvdev(std::uint32_t evdevKeyCode)
{
    // Answered here so that the result is 128 and not index 0, which means "no key" in stored
    // input.
    if (evdevKeyCode == KEY_A) return virtualKeyCodeA;
    // Starts at 1 because index 0 holds KEY_A, already dealt with above.
    for (std::uint16_t code = 1; code < evdevCodes.size(); ++code)
        if (evdevCodes[code] == evdevKeyCode) return code;
    return std::nullopt;
}

} // namespace corvane
