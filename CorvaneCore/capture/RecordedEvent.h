#pragma once

#include "CorvaneCore/capture/Modifiers.h"
#include "platform/capture/KeyEvent.h"
#include "platform/media/RationalTime.h"

#include <cstdint>
#include <optional>
#include <string>

namespace corvane {

// A key-down event as the key-down recorder keeps it. Its contents are what the user typed: they
// go into the recording's metadata and never into a log.
struct RecordedEvent {
    RationalTime time; // on the capture clock, when the recorder handled the event
    Modifiers modifiers;
    std::optional<std::string> characters;
    std::optional<std::string> charactersIgnoringModifiers;
    std::optional<std::string> charactersApplyingNoModifiers;
    std::uint16_t keyCode = 0;
    std::optional<SpecialKey> specialKey;

    // "<RecordEvent: time:12.5, modifiersFlags:9, keyCode:0>"; for debugging only, since it
    // carries the key code.
    std::string description() const;
    // The text the key overlay shows: the symbol of a special key (backspace for a delete key
    // that types the backspace character), else the characters ignoring modifiers.
    std::string displayString() const;
};

} // namespace corvane
