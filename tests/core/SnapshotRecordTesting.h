#pragma once

// Small helpers for the coding tests of the snapshot records: decode a JSON text that must read,
// the error of one that must not, and the JSON tree of a record that must write.

#include "CorvaneCore/model/coding/JsonText.h"
#include "CorvaneCore/model/values/Color.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace corvane::testing {

template <class T>
T decodedOrDefault(std::string_view text)
{
    auto value = decodeJsonText<T>(text);
    EXPECT_TRUE(value.has_value()) << text << ": " << (value ? "" : errorDescription(value.error()));
    return value ? std::move(*value) : T{};
}

// The error of a text that must not read; the coding path joined with "." for easy comparison.
template <class T>
std::string decodeFailurePath(std::string_view text)
{
    auto value = decodeJsonText<T>(text);
    EXPECT_FALSE(value.has_value()) << text << " read without error";
    return value ? std::string("<no error>") : value.error().pathText();
}

template <class T>
Json encodedOrNull(const T& value)
{
    auto json = encodeValue(value);
    EXPECT_TRUE(json.has_value()) << (json ? "" : errorDescription(json.error()));
    return json ? std::move(*json) : Json();
}

// The member names of an object, in their order.
inline std::vector<std::string> keysOf(const Json& object)
{
    std::vector<std::string> keys;
    for (const auto& [key, member] : object.items()) keys.push_back(key);
    return keys;
}

// The hex texts of colours, for comparing colour lists.
inline std::vector<std::string> hexTexts(const std::vector<Color>& colors)
{
    std::vector<std::string> texts;
    for (const auto& color : colors) texts.push_back(color.hexString());
    return texts;
}

// Writing, reading back and writing again gives the same tree.
template <class T>
void expectStableRoundTrip(const T& value)
{
    const Json first = encodedOrNull(value);
    auto again = decodeJson<T>(first);
    ASSERT_TRUE(again.has_value()) << first.dump() << ": " << errorDescription(again.error());
    EXPECT_EQ(encodedOrNull(*again), first);
}

} // namespace corvane::testing
