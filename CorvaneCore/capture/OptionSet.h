#pragma once

#include "CorvaneCore/model/coding/ValueCoding.h"

#include <concepts>
#include <cstdint>
#include <initializer_list>

namespace corvane {

// The set operations of a bit set type `Self` that holds its bits in a signed 64-bit `rawValue`
// and can be made from raw bits (`Self(raw)`). Every operation is a plain bit operation.
template <class Self>
struct OptionSet {
    constexpr bool isEmpty() const { return raw() == 0; }
    constexpr bool contains(Self member) const { return (raw() & member.rawValue) == member.rawValue; }
    constexpr bool isSubset(Self other) const { return (raw() & ~other.rawValue) == 0; }
    constexpr bool isSuperset(Self other) const { return other.isSubset(self()); }
    constexpr bool isDisjoint(Self other) const { return (raw() & other.rawValue) == 0; }

    constexpr Self operator|(Self other) const { return Self(raw() | other.rawValue); } // union
    constexpr Self operator&(Self other) const { return Self(raw() & other.rawValue); } // intersection
    constexpr Self operator^(Self other) const { return Self(raw() ^ other.rawValue); } // symmetric difference
    constexpr Self operator-(Self other) const { return Self(raw() & ~other.rawValue); } // subtraction

    constexpr void insert(Self members) { mutableRaw() |= members.rawValue; }
    constexpr void remove(Self members) { mutableRaw() &= ~members.rawValue; }

    // The union of a list of members.
    static constexpr Self of(std::initializer_list<Self> members)
    {
        std::int64_t bits = 0;
        for (const Self& member : members) bits |= member.rawValue;
        return Self(bits);
    }

private:
    constexpr const Self& self() const { return static_cast<const Self&>(*this); }
    constexpr std::int64_t raw() const { return self().rawValue; }
    constexpr std::int64_t& mutableRaw() { return static_cast<Self&>(*this).rawValue; }
};

template <class T>
concept OptionSetType = std::derived_from<T, OptionSet<T>>;

// An option set is coded as its bare raw value.
template <OptionSetType T>
DecodeStatus decodeValue(const Json& json, T& value)
{
    std::int64_t raw = 0;
    if (auto status = decodeValue(json, raw); !status) return status;
    value = T(raw);
    return {};
}

template <OptionSetType T>
Encoded encodeValue(const T& value)
{
    return encodeValue(value.rawValue);
}

} // namespace corvane
