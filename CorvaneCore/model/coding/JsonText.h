#pragma once

// JSON text in and out of the model: compact writing, pretty writing and reading of a record.
// Every call makes its own tree; nothing is shared, so all of it may run on any thread.

#include "CorvaneCore/model/coding/ValueCoding.h"

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The tree of a UTF-8 JSON text, or the reason it is not one.
std::expected<Json, DecodingError> parseJson(std::string_view text);

// Compact (or pretty) text of a tree; no value when a string in it is not valid UTF-8.
std::optional<std::string> dumpJson(const Json& json, bool pretty = false);

template <class T>
std::expected<T, DecodingError> decodeJson(const Json& json)
{
    T value{};
    if (auto status = decodeValue(json, value); !status) return std::unexpected(std::move(status.error()));
    return value;
}

template <class T>
std::expected<T, DecodingError> decodeJsonText(std::string_view text)
{
    auto json = parseJson(text);
    if (!json) return std::unexpected(std::move(json.error()));
    return decodeJson<T>(*json);
}

// The record's compact JSON text, or no value when it cannot be written.
template <class T>
std::optional<std::string> jsonString(const T& value)
{
    auto json = encodeValue(value);
    if (!json) return std::nullopt;
    return dumpJson(*json);
}

template <class T>
std::optional<std::string> prettyJsonString(const T& value)
{
    auto json = encodeValue(value);
    if (!json) return std::nullopt;
    return dumpJson(*json, true);
}

// The record read from JSON text, or no value.
template <class T>
std::optional<T> fromJsonText(std::string_view text)
{
    auto value = decodeJsonText<T>(text);
    if (!value) return std::nullopt;
    return std::move(*value);
}

} // namespace corvane
