/*
 * Converts booleans, numbers, strings and geometry to and from JSON without coercing one JSON type
 * into another. The integer overloads share decodeInteger, which checks the range before it casts;
 * points and sizes share decodePair and encodePair, and a rectangle is built from those two.
 * Errors start with an empty path and gain an index at each array level they pass through. The
 * decoders assign their target only once the whole value has been read, so a failure leaves it as
 * it was.
 */
#include "CorvaneCore/model/coding/ValueCoding.h"

#include <cmath>
#include <limits>

namespace corvane {
namespace {

std::string jsonTypeName(const Json& json)
{
    if (json.is_number()) return "a number";
    if (json.is_null()) return "null";
    return std::string("a ") + json.type_name();
}

DecodingError corrupted(std::string detail) { return {DecodingErrorKind::dataCorrupted, std::move(detail), {}}; }

// Reads an integral number into [lowest, highest]; a real with a fraction or out of range fails.
template <class Int>
DecodeStatus decodeInteger(const Json& json, Int& value)
{
    constexpr auto lowest = std::numeric_limits<Int>::lowest();
    constexpr auto highest = std::numeric_limits<Int>::max();
    // Unsigned has to be tested first, because is_number_integer is also true for unsigned
    // numbers; read as int64_t, a number above its maximum would turn negative.
    if (json.is_number_unsigned()) {
        const auto number = json.get<std::uint64_t>();
        // Compared as uint64_t, which holds the maximum of the three integer types used here. For
        // int32_t, 3000000000 exceeds 2147483647 and fails.
        if (number > static_cast<std::uint64_t>(highest)) return std::unexpected(corrupted("Number " + json.dump() + " does not fit"));
        value = static_cast<Int>(number);
        return {};
    }
    if (json.is_number_integer()) {
        const auto number = json.get<std::int64_t>();
        if (number < 0 && std::is_unsigned_v<Int>) return std::unexpected(corrupted("Number " + json.dump() + " does not fit"));
        // Skipped for unsigned targets: the uint64_t maximum cast to int64_t becomes -1, so this
        // test would refuse valid numbers. The sign test above is enough for them.
        if constexpr (std::is_signed_v<Int>)
            if (number < static_cast<std::int64_t>(lowest) || number > static_cast<std::int64_t>(highest))
                return std::unexpected(corrupted("Number " + json.dump() + " does not fit"));
        value = static_cast<Int>(number);
        return {};
    }
    if (json.is_number_float()) {
        const double number = json.get<double>();
        // Bounds as doubles: the upper one is exclusive because highest + 1 is a power of two.
        const double lower = static_cast<double>(lowest);
        // For int32_t this is 2^31 = 2147483648.0. For int64_t the maximum itself is not
        // representable as a double and rounds up to 2^63, so comparing with it inclusively would
        // let 2^63 through to a cast that is undefined.
        const double upperExclusive = std::ldexp(1.0, std::numeric_limits<Int>::digits);
        // 3.0 is accepted as 3, while 3.5 fails. Infinity equals its own truncation, hence the
        // separate finiteness test.
        if (!std::isfinite(number) || std::trunc(number) != number)
            return std::unexpected(corrupted("Number " + json.dump() + " is not an integer"));
        if (number < lower || number >= upperExclusive) return std::unexpected(corrupted("Number " + json.dump() + " does not fit"));
        value = static_cast<Int>(number);
        return {};
    }
    return std::unexpected(typeMismatch("an integer", json));
}

// The first two elements of an array, as numbers.
std::expected<std::pair<double, double>, DecodingError> decodePair(const Json& json)
{
    if (!json.is_array()) return std::unexpected(typeMismatch("an array of two numbers", json));
    // Too few elements count as corrupted data, not as a type mismatch; elements after the second
    // are ignored.
    if (json.size() < 2) return std::unexpected(corrupted("Expected two numbers, found " + std::to_string(json.size())));
    std::pair<double, double> pair;
    if (auto status = decodeValue(json[0], pair.first); !status) return std::unexpected(std::move(status.error().within("[0]")));
    if (auto status = decodeValue(json[1], pair.second); !status) return std::unexpected(std::move(status.error().within("[1]")));
    return pair;
}

// Stops at the first number that cannot be written, so when both are bad the error names "[0]".
Encoded encodePair(double first, double second)
{
    auto a = encodeValue(first);
    if (!a) return std::unexpected(std::move(a.error().within("[0]")));
    auto b = encodeValue(second);
    if (!b) return std::unexpected(std::move(b.error().within("[1]")));
    return Json::array({std::move(*a), std::move(*b)});
}

} // namespace

// The path is left empty because this function does not know where the value sits; callers add
// keys with within().
DecodingError typeMismatch(std::string expected, const Json& found)
{
    return {DecodingErrorKind::typeMismatch, "Expected " + std::move(expected) + " but found " + jsonTypeName(found), {}};
}

DecodeStatus decodeValue(const Json& json, bool& value)
{
    if (!json.is_boolean()) return std::unexpected(typeMismatch("a boolean", json));
    value = json.get<bool>();
    return {};
}

DecodeStatus decodeValue(const Json& json, double& value)
{
    // Integers are accepted too, so 5 reads as 5.0; those beyond 2^53 may be rounded.
    if (!json.is_number()) return std::unexpected(typeMismatch("a number", json));
    value = json.get<double>();
    return {};
}

DecodeStatus decodeValue(const Json& json, std::int32_t& value) { return decodeInteger(json, value); }
DecodeStatus decodeValue(const Json& json, std::int64_t& value) { return decodeInteger(json, value); }
DecodeStatus decodeValue(const Json& json, std::uint64_t& value) { return decodeInteger(json, value); }

DecodeStatus decodeValue(const Json& json, std::string& value)
{
    if (!json.is_string()) return std::unexpected(typeMismatch("a string", json));
    value = json.get<std::string>();
    return {};
}

DecodeStatus decodeValue(const Json& json, wren::Point& value)
{
    auto pair = decodePair(json);
    if (!pair) return std::unexpected(std::move(pair.error()));
    value = {pair->first, pair->second};
    return {};
}

DecodeStatus decodeValue(const Json& json, wren::Size& value)
{
    auto pair = decodePair(json);
    if (!pair) return std::unexpected(std::move(pair.error()));
    value = {pair->first, pair->second};
    return {};
}

DecodeStatus decodeValue(const Json& json, wren::Rect& value)
{
    if (!json.is_array()) return std::unexpected(typeMismatch("an array of a point and a size", json));
    if (json.size() < 2) return std::unexpected(corrupted("Expected a point and a size"));
    wren::Rect rect;
    // The form is [[x, y], [width, height]]. With [[0, 0], ["a", 1]] decodePair reports "[0]" and
    // the size level puts "[1]" in front, giving the path "[1][0]".
    if (auto status = decodeValue(json[0], rect.origin); !status) return std::unexpected(std::move(status.error().within("[0]")));
    if (auto status = decodeValue(json[1], rect.size); !status) return std::unexpected(std::move(status.error().within("[1]")));
    value = rect;
    return {};
}

Encoded encodeValue(bool value) { return Json(value); }

Encoded encodeValue(double value)
{
    // Checked here because the library would dump a non-finite number as null, which a KeyedReader
    // takes for a missing member.
    if (!std::isfinite(value))
        return std::unexpected(EncodingError{EncodingErrorKind::invalidValue, "Unable to encode " + std::to_string(value) + " directly in JSON", {}});
    return Json(value);
}

Encoded encodeValue(std::int32_t value) { return Json(value); }
Encoded encodeValue(std::int64_t value) { return Json(value); }
Encoded encodeValue(std::uint64_t value) { return Json(value); }
Encoded encodeValue(const std::string& value) { return Json(value); }
Encoded encodeValue(const wren::Point& value) { return encodePair(value.x, value.y); }
Encoded encodeValue(const wren::Size& value) { return encodePair(value.width, value.height); }

Encoded encodeValue(const wren::Rect& value)
{
    // Nested the same way as in decoding: an infinite height gives the path "[1][1]".
    auto origin = encodeValue(value.origin);
    if (!origin) return std::unexpected(std::move(origin.error().within("[0]")));
    auto size = encodeValue(value.size);
    if (!size) return std::unexpected(std::move(size.error().within("[1]")));
    return Json::array({std::move(*origin), std::move(*size)});
}

} // namespace corvane
