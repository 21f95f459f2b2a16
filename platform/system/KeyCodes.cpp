/*
 * Classifies X11 keysyms for captured key events. One table gives the virtual key code, that is,
 * the position on the keyboard; a second gives the special key, that is, the meaning; a range test
 * picks out the modifiers. The lookups are independent of each other, and a keysym may have an
 * answer in one and none in another. The functions keep no state, and carriesFunctionFlag() works
 * on the result of specialKey().
 */
#include "platform/system/KeyCodes.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <array>
#include <utility>

namespace corvane {
namespace {

// Several keysyms may share a key code, as Tab and ISO_Left_Tab share 48, but a keysym should
// stand in one row only, since the search stops at the first match.
struct KeyCodeRow {
    std::uint32_t keysym;
    std::uint16_t keyCode;
};

// The ANSI keyboard, row by row as the virtual key codes number it.
constexpr KeyCodeRow keyCodeRows[] = {
    {XKB_KEY_a, virtualKeyCodeA}, {XKB_KEY_s, 1}, {XKB_KEY_d, 2}, {XKB_KEY_f, 3}, {XKB_KEY_h, 4}, {XKB_KEY_g, 5},
    {XKB_KEY_z, 6}, {XKB_KEY_x, 7}, {XKB_KEY_c, 8}, {XKB_KEY_v, 9}, {XKB_KEY_b, 11}, {XKB_KEY_q, 12},
    {XKB_KEY_w, 13}, {XKB_KEY_e, 14}, {XKB_KEY_r, 15}, {XKB_KEY_y, 16}, {XKB_KEY_t, 17},
    {XKB_KEY_1, 18}, {XKB_KEY_2, 19}, {XKB_KEY_3, 20}, {XKB_KEY_4, 21}, {XKB_KEY_6, 22}, {XKB_KEY_5, 23},
    {XKB_KEY_equal, 24}, {XKB_KEY_9, 25}, {XKB_KEY_7, 26}, {XKB_KEY_minus, 27}, {XKB_KEY_8, 28},
    {XKB_KEY_0, 29}, {XKB_KEY_bracketright, 30}, {XKB_KEY_o, 31}, {XKB_KEY_u, 32},
    {XKB_KEY_bracketleft, 33}, {XKB_KEY_i, 34}, {XKB_KEY_p, 35}, {XKB_KEY_Return, 36}, {XKB_KEY_l, 37},
    {XKB_KEY_j, 38}, {XKB_KEY_apostrophe, 39}, {XKB_KEY_k, 40}, {XKB_KEY_semicolon, 41},
    {XKB_KEY_backslash, 42}, {XKB_KEY_comma, 43}, {XKB_KEY_slash, 44}, {XKB_KEY_n, 45}, {XKB_KEY_m, 46},
    {XKB_KEY_period, 47}, {XKB_KEY_Tab, 48}, {XKB_KEY_ISO_Left_Tab, 48}, {XKB_KEY_space, 49},
    {XKB_KEY_grave, 50}, {XKB_KEY_BackSpace, 51}, {XKB_KEY_Escape, 53},
    // Modifiers: Super is command, Alt option, AltGr the right option.
    {XKB_KEY_Super_R, 54}, {XKB_KEY_Meta_R, 54}, {XKB_KEY_Super_L, 55}, {XKB_KEY_Meta_L, 55},
    {XKB_KEY_Shift_L, 56}, {XKB_KEY_Caps_Lock, 57}, {XKB_KEY_Alt_L, 58}, {XKB_KEY_Control_L, 59},
    {XKB_KEY_Shift_R, 60}, {XKB_KEY_Alt_R, 61}, {XKB_KEY_ISO_Level3_Shift, 61}, {XKB_KEY_Control_R, 62},
    // The keypad; its navigation keysyms (Num Lock off) are the same keys as its digits.
    {XKB_KEY_KP_Decimal, 65}, {XKB_KEY_KP_Delete, 65}, {XKB_KEY_KP_Multiply, 67}, {XKB_KEY_KP_Add, 69},
    {XKB_KEY_Num_Lock, 71}, {XKB_KEY_KP_Divide, 75}, {XKB_KEY_KP_Enter, 76}, {XKB_KEY_KP_Subtract, 78},
    {XKB_KEY_KP_Equal, 81}, {XKB_KEY_KP_0, 82}, {XKB_KEY_KP_Insert, 82}, {XKB_KEY_KP_1, 83},
    {XKB_KEY_KP_End, 83}, {XKB_KEY_KP_2, 84}, {XKB_KEY_KP_Down, 84}, {XKB_KEY_KP_3, 85},
    {XKB_KEY_KP_Next, 85}, {XKB_KEY_KP_4, 86}, {XKB_KEY_KP_Left, 86}, {XKB_KEY_KP_5, 87},
    {XKB_KEY_KP_Begin, 87}, {XKB_KEY_KP_6, 88}, {XKB_KEY_KP_Right, 88}, {XKB_KEY_KP_7, 89},
    {XKB_KEY_KP_Home, 89}, {XKB_KEY_KP_8, 91}, {XKB_KEY_KP_Up, 91}, {XKB_KEY_KP_9, 92},
    {XKB_KEY_KP_Prior, 92},
    {XKB_KEY_XF86AudioRaiseVolume, 72}, {XKB_KEY_XF86AudioLowerVolume, 73}, {XKB_KEY_XF86AudioMute, 74},
    // Function keys and the navigation block.
    {XKB_KEY_F1, 122}, {XKB_KEY_F2, 120}, {XKB_KEY_F3, 99}, {XKB_KEY_F4, 118}, {XKB_KEY_F5, 96},
    {XKB_KEY_F6, 97}, {XKB_KEY_F7, 98}, {XKB_KEY_F8, 100}, {XKB_KEY_F9, 101}, {XKB_KEY_F10, 109},
    {XKB_KEY_F11, 103}, {XKB_KEY_F12, 111}, {XKB_KEY_F13, 105}, {XKB_KEY_F14, 107}, {XKB_KEY_F15, 113},
    {XKB_KEY_F16, 106}, {XKB_KEY_F17, 64}, {XKB_KEY_F18, 79}, {XKB_KEY_F19, 80}, {XKB_KEY_F20, 90},
    {XKB_KEY_Insert, 114}, {XKB_KEY_Help, 114}, {XKB_KEY_Home, 115}, {XKB_KEY_Prior, 116},
    {XKB_KEY_Delete, 117}, {XKB_KEY_End, 119}, {XKB_KEY_Next, 121}, {XKB_KEY_Left, 123},
    {XKB_KEY_Right, 124}, {XKB_KEY_Down, 125}, {XKB_KEY_Up, 126},
};

// Unlike the key codes, these rows follow meaning: Home and the keypad's Home give the same case
// here but the codes 115 and 89 above. Conversely, Tab and ISO_Left_Tab share a code there and
// differ here as tab and backTab. Keypad Enter is enter, while Return is carriageReturn.
constexpr std::pair<std::uint32_t, SpecialKey> specialKeyRows[] = {
    {XKB_KEY_Up, SpecialKey::upArrow}, {XKB_KEY_KP_Up, SpecialKey::upArrow},
    {XKB_KEY_Down, SpecialKey::downArrow}, {XKB_KEY_KP_Down, SpecialKey::downArrow},
    {XKB_KEY_Left, SpecialKey::leftArrow}, {XKB_KEY_KP_Left, SpecialKey::leftArrow},
    {XKB_KEY_Right, SpecialKey::rightArrow}, {XKB_KEY_KP_Right, SpecialKey::rightArrow},
    {XKB_KEY_Insert, SpecialKey::insert}, {XKB_KEY_KP_Insert, SpecialKey::insert},
    {XKB_KEY_Delete, SpecialKey::deleteForward}, {XKB_KEY_KP_Delete, SpecialKey::deleteForward},
    {XKB_KEY_Home, SpecialKey::home}, {XKB_KEY_KP_Home, SpecialKey::home},
    {XKB_KEY_Begin, SpecialKey::begin}, {XKB_KEY_KP_Begin, SpecialKey::begin},
    {XKB_KEY_End, SpecialKey::end}, {XKB_KEY_KP_End, SpecialKey::end},
    {XKB_KEY_Prior, SpecialKey::pageUp}, {XKB_KEY_KP_Prior, SpecialKey::pageUp},
    {XKB_KEY_Next, SpecialKey::pageDown}, {XKB_KEY_KP_Next, SpecialKey::pageDown},
    {XKB_KEY_Print, SpecialKey::printScreen}, {XKB_KEY_Scroll_Lock, SpecialKey::scrollLock},
    {XKB_KEY_Pause, SpecialKey::pause}, {XKB_KEY_Sys_Req, SpecialKey::sysReq}, {XKB_KEY_Break, SpecialKey::breakKey},
    {XKB_KEY_Cancel, SpecialKey::stop}, {XKB_KEY_Menu, SpecialKey::menu}, {XKB_KEY_Clear, SpecialKey::clearLine},
    {XKB_KEY_Select, SpecialKey::select}, {XKB_KEY_Execute, SpecialKey::execute}, {XKB_KEY_Undo, SpecialKey::undo},
    {XKB_KEY_Redo, SpecialKey::redo}, {XKB_KEY_Find, SpecialKey::find}, {XKB_KEY_Help, SpecialKey::help},
    {XKB_KEY_Mode_switch, SpecialKey::modeSwitch}, {XKB_KEY_KP_Enter, SpecialKey::enter},
    {XKB_KEY_BackSpace, SpecialKey::backspace}, {XKB_KEY_Tab, SpecialKey::tab}, {XKB_KEY_KP_Tab, SpecialKey::tab},
    {XKB_KEY_ISO_Left_Tab, SpecialKey::backTab}, {XKB_KEY_Return, SpecialKey::carriageReturn},
    {XKB_KEY_Linefeed, SpecialKey::newline},
};

// F1 to F35, whose keysyms are consecutive. They are computed instead of listed, which requires
// SpecialKey to number its function keys consecutively from f1 as well.
constexpr int functionKeyCount = 35;

} // namespace

// Compares the keysym exactly, without folding case or shift levels: XKB_KEY_c gives 8, but
// XKB_KEY_C and XKB_KEY_F21 give none. Callers have to pass the keysym of the key's first level.
std::optional<std::uint16_t> virtualKeyCode(std::uint32_t keysym)
{
    const auto row = std::ranges::find(keyCodeRows, keysym, &KeyCodeRow::keysym);
    if (row == std::end(keyCodeRows)) return std::nullopt;
    return row->keyCode;
}

// The keysyms from Shift_L to Hyper_R are consecutive and hold both sides of Shift, Control, Meta,
// Alt, Super and Hyper, with Caps Lock and Shift Lock between them. The two ISO level shifts lie
// outside that range and are named one by one. Num Lock and Mode_switch do not count as modifiers
// here.
bool isModifierKeySymbol(std::uint32_t keysym)
{
    return (keysym >= XKB_KEY_Shift_L && keysym <= XKB_KEY_Hyper_R) || keysym == XKB_KEY_ISO_Level3_Shift ||
           keysym == XKB_KEY_ISO_Level5_Shift;
}

std::optional<SpecialKey> specialKey(std::uint32_t keysym)
{
    // The distance from F1 is carried over to the enum: F5 is 4 past F1 and gives f1 + 4. The
    // upper bound is exclusive, so the last keysym taken is F35, at distance 34.
    if (keysym >= XKB_KEY_F1 && keysym < XKB_KEY_F1 + functionKeyCount)
        return static_cast<SpecialKey>(static_cast<int>(SpecialKey::f1) + int(keysym - XKB_KEY_F1));
    const auto row = std::ranges::find(specialKeyRows, keysym, &std::pair<std::uint32_t, SpecialKey>::first);
    // Letters, digits and punctuation end here, and so do the modifier keys, which have no row.
    if (row == std::end(specialKeyRows)) return std::nullopt;
    return row->second;
}

// Lists the exceptions, so a case added to SpecialKey carries the flag unless it is named here.
// Backspace does not carry it, but deleteForward does. Some of the cases listed, such as formFeed
// and lineSeparator, never come from specialKey() and matter only for a key obtained in another
// way.
bool carriesFunctionFlag(SpecialKey key)
{
    switch (key) {
    case SpecialKey::enter:
    case SpecialKey::backspace:
    case SpecialKey::tab:
    case SpecialKey::newline:
    case SpecialKey::formFeed:
    case SpecialKey::carriageReturn:
    case SpecialKey::backTab:
    case SpecialKey::deleteKey:
    case SpecialKey::lineSeparator:
    case SpecialKey::paragraphSeparator: return false;
    default: return true;
    }
}

} // namespace corvane
