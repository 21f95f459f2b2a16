/*
 * Translates platform flag words into Modifiers through one table, which both public conversions
 * walk with the same loop. They differ only in how many rows they read.
 */
#include "CorvaneCore/capture/Modifiers.h"

#include "platform/capture/ModifierFlags.h"

namespace corvane {
namespace {

struct FlagMapping {
    std::uint64_t flag;
    Modifiers member;
};

// The function flag last: only key events carry it.
constexpr std::array<FlagMapping, 5> flagMappings{{
    {ModifierFlags::command, Modifiers::command},
    {ModifierFlags::option, Modifiers::option},
    {ModifierFlags::control, Modifiers::control},
    {ModifierFlags::shift, Modifiers::shift},
    {ModifierFlags::function, Modifiers::function},
}};

Modifiers fromFlags(std::uint64_t flags, std::size_t mappingCount)
{
    Modifiers modifiers;
    for (std::size_t index = 0; index < mappingCount; ++index)
        if ((flags & flagMappings[index].flag) == flagMappings[index].flag) modifiers.insert(flagMappings[index].member);
    return modifiers;
}

} // namespace

Modifiers Modifiers::fromEventFlags(std::uint64_t flags) { return fromFlags(flags, flagMappings.size()); }

// Stops one row short of the table's end, which is what keeps `function` out. A row added after
// the function row would be skipped here instead, and `function` let in.
Modifiers Modifiers::fromModifierFlags(std::uint64_t flags) { return fromFlags(flags, flagMappings.size() - 1); }

} // namespace corvane
