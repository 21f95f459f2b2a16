/*
 * Gives leaf values, enumerations, lists and dictionaries one pair of calls, decodeValue and
 * encodeValue, that report failure in their result. Lists and dictionaries call the same names for
 * their elements, so nested types work once the innermost one has its overloads. On the way out of
 * a failure, a container adds its index or key to the error's path. The decoders defined here fill
 * a local result and assign the target last, so a failed read leaves it unchanged.
 */
#pragma once

// The JSON forms of the model's leaf types. Records add their own overloads of decodeValue and
// encodeValue next to their declaration; the templates below find them by argument-dependent
// lookup.

#include "CorvaneCore/model/coding/CodingError.h"
#include "CorvaneCore/model/coding/EnumText.h"
#include "CorvaneCore/model/coding/Json.h"
#include "commons/geometry/Geometry.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

using Encoded = std::expected<Json, EncodingError>;

DecodingError typeMismatch(std::string expected, const Json& found);

DecodeStatus decodeValue(const Json& json, bool& value);
DecodeStatus decodeValue(const Json& json, double& value);
DecodeStatus decodeValue(const Json& json, std::int32_t& value);
DecodeStatus decodeValue(const Json& json, std::int64_t& value);
DecodeStatus decodeValue(const Json& json, std::uint64_t& value);
DecodeStatus decodeValue(const Json& json, std::string& value);
DecodeStatus decodeValue(const Json& json, wren::Point& value);
DecodeStatus decodeValue(const Json& json, wren::Size& value);
DecodeStatus decodeValue(const Json& json, wren::Rect& value);

Encoded encodeValue(bool value);
Encoded encodeValue(double value); // a NaN or infinite number cannot be written
Encoded encodeValue(std::int32_t value);
Encoded encodeValue(std::int64_t value);
Encoded encodeValue(std::uint64_t value);
Encoded encodeValue(const std::string& value);
Encoded encodeValue(const wren::Point& value);
Encoded encodeValue(const wren::Size& value);
Encoded encodeValue(const wren::Rect& value);

template <TextEnum E>
DecodeStatus decodeValue(const Json& json, E& value)
{
    if (!json.is_string()) return std::unexpected(typeMismatch("a string", json));
    // get_ref reads the text without copying it, but throws on another JSON type, so the string
    // test must come first.
    const auto parsed = fromText<E>(json.get_ref<const std::string&>());
    // The match is exact: text that differs only in case is corrupted data.
    if (!parsed)
        return std::unexpected(DecodingError{DecodingErrorKind::dataCorrupted,
                                             "Cannot initialize from invalid value " + json.dump(), {}});
    value = *parsed;
    return {};
}

template <TextEnum E>
Encoded encodeValue(E value)
{
    return Json(std::string(toText(value)));
}

template <class T>
DecodeStatus decodeValue(const Json& json, std::vector<T>& values)
{
    if (!json.is_array()) return std::unexpected(typeMismatch("an array", json));
    std::vector<T> result;
    result.reserve(json.size());
    for (std::size_t index = 0; index < json.size(); ++index) {
        // A new element for each index lets a record start from its own defaults instead of the
        // previous element's values. T must be default-constructible.
        T element{};
        // One bad element fails the whole list: for doubles, [1, 2, null] stops with "[2]", since
        // null is not skipped here as it is for a record's member.
        if (auto status = decodeValue(json[index], element); !status)
            return std::unexpected(std::move(status.error().within("[" + std::to_string(index) + "]")));
        result.push_back(std::move(element));
    }
    values = std::move(result);
    return {};
}

template <class T>
Encoded encodeValue(const std::vector<T>& values)
{
    // A default-made Json is null; starting from array() writes an empty list as [].
    Json array = Json::array();
    for (std::size_t index = 0; index < values.size(); ++index) {
        auto element = encodeValue(values[index]);
        if (!element) return std::unexpected(std::move(element.error().within("[" + std::to_string(index) + "]")));
        array.push_back(std::move(*element));
    }
    return array;
}

template <class T>
DecodeStatus decodeValue(const Json& json, std::map<std::string, T>& values)
{
    if (!json.is_object()) return std::unexpected(typeMismatch("a dictionary", json));
    std::map<std::string, T> result;
    for (const auto& [key, member] : json.items()) {
        T element{};
        // The key goes in without brackets, so a failure under "color" inside "properties" reads
        // "properties.color".
        if (auto status = decodeValue(member, element); !status)
            return std::unexpected(std::move(status.error().within(key)));
        result.insert_or_assign(key, std::move(element));
    }
    values = std::move(result);
    return {};
}

template <class T>
Encoded encodeValue(const std::map<std::string, T>& values)
{
    // As with lists, an empty dictionary is written as {} and not as null.
    Json object = Json::object();
    for (const auto& [key, element] : values) {
        auto encoded = encodeValue(element);
        if (!encoded) return std::unexpected(std::move(encoded.error().within(key)));
        // The map yields its keys sorted and the object keeps insertion order, so equal maps give
        // the same member order.
        object[key] = std::move(*encoded);
    }
    return object;
}

} // namespace corvane
