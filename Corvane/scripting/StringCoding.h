#pragma once

#include "Corvane/scripting/StringCodable.h"
#include "Corvane/scripting/StringDecoderImpl.h"
#include "Corvane/scripting/StringEncoderImpl.h"
#include "Corvane/scripting/StringKeyedDecodingContainer.h"
#include "Corvane/scripting/StringKeyedEncodingContainer.h"
#include "Corvane/scripting/StringSingleValueDecodingContainer.h"
#include "Corvane/scripting/StringSingleValueEncodingContainer.h"
#include "Corvane/scripting/StringUnkeyedDecodingContainer.h"
#include "Corvane/scripting/StringUnkeyedEncodingContainer.h"

// The whole settings-string coder: its encoders, decoders and containers, and the coding of lists
// and optional values. Types that code themselves include this; callers include StringEncoder.h
// and StringDecoder.h.

namespace corvane {

// A list writes its elements through a list writer and reads elements until the list reader is
// at its end.
template <class T>
struct StringCoding<std::vector<T>> {
    static auto encode(const std::vector<T>& elements, StringEncoderImpl& encoder)
    {
        auto list = encoder.unkeyedContainer();
        return list.encodeContentsOf(elements);
    }

    static auto decode(StringDecoderImpl& decoder)
    {
        using Result = std::expected<std::vector<T>, DecodeError<T>>;
        auto list = decoder.unkeyedContainer();
        std::vector<T> elements;
        while (!list.isAtEnd()) {
            auto element = list.template decode<T>();
            if (!element) return Result(std::unexpect, std::move(element).error());
            elements.push_back(std::move(*element));
        }
        return Result(std::move(elements));
    }
};

// An optional written as a single value writes nothing when absent; read back as a single value
// it is never absent (the reader finds no "no value"), so the wrapped type is read.
template <class T>
struct StringCoding<std::optional<T>> {
    static auto encode(const std::optional<T>& value, StringEncoderImpl& encoder)
    {
        auto single = encoder.singleValueContainer();
        if (!value) {
            single.encodeNil();
            return encodeSuccess<EncodeResult<T>>();
        }
        return single.encode(*value);
    }

    static auto decode(StringDecoderImpl& decoder)
    {
        using Result = std::expected<std::optional<T>, DecodeError<T>>;
        const auto single = decoder.singleValueContainer();
        if (single.decodeNil()) return Result(std::optional<T>());
        auto value = single.template decode<T>();
        if (!value) return Result(std::unexpect, std::move(value).error());
        return Result(std::optional<T>(std::move(*value)));
    }
};

} // namespace corvane
