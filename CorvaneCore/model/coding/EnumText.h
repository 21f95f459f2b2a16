#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace corvane {

// Text form of an enumeration whose cases are numbered 0..N-1 in declaration order. A
// specialisation lists the texts in that order:
//   template <> struct EnumTexts<Position> { static constexpr std::array texts{...}; };
template <class E>
struct EnumTexts;

template <class E>
concept TextEnum = requires { EnumTexts<E>::texts; };

template <TextEnum E>
constexpr std::string_view toText(E value)
{
    return EnumTexts<E>::texts[static_cast<std::size_t>(value)];
}

// Exact, case-sensitive: any other text gives no value.
template <TextEnum E>
constexpr std::optional<E> fromText(std::string_view text)
{
    const auto& texts = EnumTexts<E>::texts;
    for (std::size_t index = 0; index < texts.size(); ++index)
        if (texts[index] == text) return static_cast<E>(index);
    return std::nullopt;
}

// Every case in declaration order.
template <TextEnum E>
constexpr auto allCases()
{
    constexpr auto count = EnumTexts<E>::texts.size();
    std::array<E, count> cases{};
    for (std::size_t index = 0; index < count; ++index) cases[index] = static_cast<E>(index);
    return cases;
}

} // namespace corvane
