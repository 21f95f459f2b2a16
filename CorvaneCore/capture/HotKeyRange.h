#pragma once

#include "CorvaneCore/capture/Modifiers.h"
#include "platform/media/TimeRange.h"

#include <cstdint>
#include <string>

namespace corvane {

// A key press as the key overlay shows it.
struct HotKey {
    Modifiers modifiers;
    std::uint16_t keyCode = 0;
    std::string key;

    bool operator==(const HotKey&) const = default;
};

// When a key press is shown; times relative to the first entry.
struct HotKeyRange {
    HotKey hotKey;
    TimeRange range;

    bool operator==(const HotKeyRange&) const = default;
};

} // namespace corvane
