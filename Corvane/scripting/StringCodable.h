#pragma once

#include "Corvane/scripting/StringDecodingError.h"
#include "Corvane/scripting/ScalarText.h"

#include <expected>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace corvane {

class StringEncoderImpl;
class StringDecoderImpl;

// How a value that is no scalar writes itself into a settings string and reads itself back. By
// default through members of its own type:
//   auto encode(StringEncoderImpl&) const -> void, or std::expected<void, E> when writing can fail
//   static auto decode(StringDecoderImpl&) -> std::expected<T, E>
// Lists (std::vector) and optional values have their own (StringCoding.h).
template <class T>
struct StringCoding {
    static auto encode(const T& value, StringEncoderImpl& encoder) { return value.encode(encoder); }
    static auto decode(StringDecoderImpl& decoder) { return T::decode(decoder); }
};
template <class T>
struct StringCoding<std::vector<T>>;
template <class T>
struct StringCoding<std::optional<T>>;

// What writing a value gives: nothing for a scalar (its write cannot fail), else what the value's
// own writing gives.
template <class T>
struct EncodeResultOf {
    using type = decltype(StringCoding<T>::encode(std::declval<const T&>(), std::declval<StringEncoderImpl&>()));
};
template <SettingsScalar T>
struct EncodeResultOf<T> {
    using type = void;
};
template <class T>
using EncodeResult = typename EncodeResultOf<T>::type;

// What reading a value gives: the value, or the error of the scalar read or of the value's own reading.
template <class T>
struct DecodeResultOf {
    using type = decltype(StringCoding<T>::decode(std::declval<StringDecoderImpl&>()));
};
template <SettingsScalar T>
struct DecodeResultOf<T> {
    using type = std::expected<T, DecodingError>;
};
template <class T>
using DecodeResult = typename DecodeResultOf<T>::type;

template <class T>
using DecodeError = typename DecodeResult<T>::error_type;

// A successful result of writing a value, whichever kind its writing returns.
template <class R>
R encodeSuccess()
{
    if constexpr (!std::is_void_v<R>) return R{};
}

} // namespace corvane
