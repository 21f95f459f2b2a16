#pragma once

#include "platform/capture/ModifierFlags.h"
#include "platform/media/RationalTime.h"

#include <cstdint>
#include <optional>
#include <string>

namespace corvane {

// The function, navigation and editing keys that have no printable character of their own.
enum class SpecialKey {
    upArrow, downArrow, leftArrow, rightArrow,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20,
    f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35,
    insert, deleteForward, home, begin, end, pageUp, pageDown, printScreen, scrollLock, pause,
    sysReq, breakKey, reset, stop, menu, user, system, print, clearLine, clearDisplay, insertLine,
    deleteLine, insertCharacter, deleteCharacter, prev, next, select, execute, undo, redo, find,
    help, modeSwitch, enter, backspace, tab, newline, formFeed, carriageReturn, backTab, deleteKey,
    lineSeparator, paragraphSeparator,
};

enum class KeyEventType { keyDown, flagsChanged };

// One key event of the global key tap, already in the system's own key space: `keyCode` is the
// system's virtual key code (0 is never a real key: keys without a code are not reported) and
// `flags` hold ModifierFlags bits.
struct KeyEvent {
    KeyEventType type = KeyEventType::keyDown;
    RationalTime time;     // on the capture clock, when the tap received it
    std::uint64_t flags = 0;
    std::optional<std::string> characters;                    // as typed, UTF-8
    std::optional<std::string> charactersIgnoringModifiers;   // with shift kept, other modifiers off
    std::optional<std::string> charactersApplyingNoModifiers; // with no modifier at all
    std::uint16_t keyCode = 0;
    std::optional<SpecialKey> specialKey;
};

} // namespace corvane
