#include "CorvaneCore/capture/RecordedEvent.h"

#include "CorvaneCore/capture/SpecialKeySymbols.h"

#include <array>
#include <charconv>

namespace corvane {

std::string RecordedEvent::description() const
{
    // The shortest text that reads back as the same number.
    std::array<char, 32> seconds{};
    const auto written = std::to_chars(seconds.data(), seconds.data() + seconds.size(), time.seconds());
    return "<RecordEvent: time:" + std::string(seconds.data(), written.ptr) +
           ", modifiersFlags:" + std::to_string(modifiers.rawValue) + ", keyCode:" + std::to_string(keyCode) + ">";
}

std::string RecordedEvent::displayString() const
{
    if (!specialKey) return charactersIgnoringModifiers.value_or(std::string());
    SpecialKey key = *specialKey;
    // The delete key of a Mac keyboard erases backwards: it types the backspace character.
    if (key == SpecialKey::deleteKey && charactersApplyingNoModifiers && !charactersApplyingNoModifiers->empty() &&
        charactersApplyingNoModifiers->front() == '\b')
        key = SpecialKey::backspace;
    const auto& symbols = specialKeySymbols();
    const auto symbol = symbols.find(key);
    return symbol == symbols.end() ? std::string() : symbol->second;
}

} // namespace corvane
