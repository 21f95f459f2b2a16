#pragma once

#include <cstddef>
#include <optional>
#include <unordered_set>
#include <vector>

namespace wren {

// The element at the index, or nothing when the index is negative or not below the count.
template <class T>
std::optional<T> safeElement(const std::vector<T>& elements, std::ptrdiff_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= elements.size()) return std::nullopt;
    return elements[static_cast<std::size_t>(index)];
}

// The elements in their order, each kept only at its first occurrence.
template <class T, class Hash = std::hash<T>>
std::vector<T> uniqued(const std::vector<T>& elements)
{
    std::unordered_set<T, Hash> seen;
    std::vector<T> result;
    for (const T& element : elements)
        if (seen.insert(element).second) result.push_back(element);
    return result;
}

} // namespace wren
