#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace corvane {

// One preset as menus and lists carry it. Its identity is `id`; it is ordered by name alone (an
// absent name as the empty one): the names' Unicode scalar values after canonical composition,
// case-sensitively and without regard to locale, so presets of equal names are unordered.
struct Preset {
    std::string id;
    std::optional<std::string> name;
    bool builtIn = false;

    bool operator==(const Preset&) const = default;

    friend bool operator<(const Preset& left, const Preset& right);
    friend bool operator>(const Preset& left, const Preset& right) { return right < left; }
    friend bool operator<=(const Preset& left, const Preset& right) { return !(right < left); }
    friend bool operator>=(const Preset& left, const Preset& right) { return !(left < right); }
};

} // namespace corvane

template <>
struct std::hash<corvane::Preset> {
    std::size_t operator()(const corvane::Preset& preset) const noexcept;
};
