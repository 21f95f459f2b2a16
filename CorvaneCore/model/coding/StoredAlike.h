#pragma once

// Whether two values are stored alike: both can be written (encodeValue) and their JSON forms are
// equal. It is told without writing them for the leaf types, lists, dictionaries and the records
// that give their own overload next to their encodeValue (those whose lists grow long), so that
// two movies of a hundred thousand effects compare in a walk over them; any other record is
// written and its forms compared.

#include "CorvaneCore/model/coding/ValueCoding.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// A number that is not finite cannot be written; 0 and -0 are written as equal numbers.
inline bool storedAlike(double one, double other) { return std::isfinite(one) && one == other; }
inline bool storedAlike(bool one, bool other) { return one == other; }
inline bool storedAlike(std::int32_t one, std::int32_t other) { return one == other; }
inline bool storedAlike(std::int64_t one, std::int64_t other) { return one == other; }
inline bool storedAlike(std::uint64_t one, std::uint64_t other) { return one == other; }
inline bool storedAlike(const std::string& one, const std::string& other) { return one == other; }
inline bool storedAlike(const wren::Point& one, const wren::Point& other)
{
    return storedAlike(one.x, other.x) && storedAlike(one.y, other.y);
}
inline bool storedAlike(const wren::Size& one, const wren::Size& other)
{
    return storedAlike(one.width, other.width) && storedAlike(one.height, other.height);
}
inline bool storedAlike(const wren::Rect& one, const wren::Rect& other)
{
    return storedAlike(one.origin, other.origin) && storedAlike(one.size, other.size);
}

// Each case has a text of its own.
template <TextEnum E>
bool storedAlike(const E& one, const E& other)
{
    return one == other;
}

// A record without an overload of its own: written, and the forms compared.
template <class T>
bool storedAlike(const T& one, const T& other)
{
    const Encoded first = encodeValue(one);
    if (!first) return false;
    const Encoded second = encodeValue(other);
    return second && *first == *second;
}

template <class T>
bool storedAlike(const std::vector<T>& one, const std::vector<T>& other)
{
    if (one.size() != other.size()) return false;
    for (std::size_t index = 0; index < one.size(); ++index)
        if (!storedAlike(one[index], other[index])) return false;
    return true;
}

// Written in key order, as the map holds them.
template <class T>
bool storedAlike(const std::map<std::string, T>& one, const std::map<std::string, T>& other)
{
    if (one.size() != other.size()) return false;
    for (auto first = one.begin(), second = other.begin(); first != one.end(); ++first, ++second)
        if (first->first != second->first || !storedAlike(first->second, second->second)) return false;
    return true;
}

// As a record's field: one without a value is left out.
template <class T>
bool storedAlike(const std::optional<T>& one, const std::optional<T>& other)
{
    if (one.has_value() != other.has_value()) return false;
    return !one || storedAlike(*one, *other);
}

} // namespace corvane
