#pragma once

// Reads a record's fields from a settings string in turn and keeps the first failure; later reads
// give defaults. `Error` is what the record's reading reports: the coder's own DecodingError, or
// a type that any field's error converts to when fields fail in several ways.
#include "Corvane/scripting/StringDecoder.h"

#include <expected>
#include <optional>

namespace corvane::testing {

template <class Error = DecodingError>
class StringFieldReader {
public:
    explicit StringFieldReader(const StringDecoderImpl& decoder) : fields_(decoder.container()) {}

    template <class T>
    T field(const QString& name)
    {
        if (failure) return T{};
        auto value = fields_.decode<T>(name);
        if (!value) failure = Error(value.error());
        return value ? std::move(*value) : T{};
    }
    template <class T>
    std::optional<T> optionalField(const QString& name)
    {
        if (failure) return std::nullopt;
        auto value = fields_.decodeIfPresent<T>(name);
        if (!value) failure = Error(value.error());
        return value ? std::move(*value) : std::nullopt;
    }
    template <class T>
    std::expected<T, Error> result(T value) const
    {
        if (failure) return std::unexpected(*failure);
        return value;
    }

    std::optional<Error> failure;

private:
    StringKeyedDecodingContainer fields_;
};

} // namespace corvane::testing
