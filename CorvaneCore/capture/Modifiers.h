#pragma once

#include "CorvaneCore/capture/OptionSet.h"

#include <array>
#include <cstdint>

namespace corvane {

// The modifier keys held with a key press, as stored in input metadata files and read by the key
// overlay. The bits are part of the file format and must not change.
struct Modifiers : OptionSet<Modifiers> {
    std::int64_t rawValue = 0;

    constexpr Modifiers() = default;
    constexpr explicit Modifiers(std::int64_t raw) : rawValue(raw) {}

    static const Modifiers command;
    static const Modifiers option;
    static const Modifiers control;
    static const Modifiers shift;
    static const Modifiers function;

    // The five members in the order the key overlay draws them.
    static const std::array<Modifiers, 5> all;

    // From key-event flags (ModifierFlags bits): a member is in when all bits of its flag are set.
    static Modifiers fromEventFlags(std::uint64_t flags);
    // From the modifier flags a screen frame carries: as fromEventFlags, but never `function`.
    static Modifiers fromModifierFlags(std::uint64_t flags);

    bool operator==(const Modifiers& other) const { return rawValue == other.rawValue; }
};

inline constexpr Modifiers Modifiers::command{1};
inline constexpr Modifiers Modifiers::option{2};
inline constexpr Modifiers Modifiers::control{4};
inline constexpr Modifiers Modifiers::shift{8};
inline constexpr Modifiers Modifiers::function{16};
inline constexpr std::array<Modifiers, 5> Modifiers::all{command, option, control, shift, function};

} // namespace corvane

template <>
struct std::hash<corvane::Modifiers> {
    std::size_t operator()(const corvane::Modifiers& modifiers) const noexcept
    {
        return std::hash<std::int64_t>{}(modifiers.rawValue);
    }
};
