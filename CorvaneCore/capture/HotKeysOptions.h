#pragma once

#include "CorvaneCore/capture/OptionSet.h"

#include <cstdint>

namespace corvane {

// Which key presses the hot-key analysis shows besides those held with a modifier.
struct HotKeysOptions : OptionSet<HotKeysOptions> {
    std::int64_t rawValue = 0;

    constexpr HotKeysOptions() = default;
    constexpr explicit HotKeysOptions(std::int64_t raw) : rawValue(raw) {}

    // F1 to F15 pressed without modifiers.
    static const HotKeysOptions functionKeys;

    bool operator==(const HotKeysOptions& other) const { return rawValue == other.rawValue; }
};

inline constexpr HotKeysOptions HotKeysOptions::functionKeys{2};

} // namespace corvane
