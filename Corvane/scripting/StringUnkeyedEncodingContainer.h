#pragma once

#include "Corvane/scripting/IndexKey.h"
#include "Corvane/scripting/StringCodable.h"
#include "Corvane/scripting/StringEncoderImpl.h"

#include <cstdint>
#include <ranges>

namespace corvane {

class StringKeyedEncodingContainer;

// Writes the elements of a list beneath the keys "0", "1", ... in write order. Every write of an
// element takes the next index, also one that then writes nothing (an absent optional element),
// so an index is never used twice.
class StringUnkeyedEncodingContainer {
public:
    StringUnkeyedEncodingContainer(KeyValueStore& store, CodingPath codingPath)
        : store_(&store), codingPath_(std::move(codingPath))
    {
    }

    const CodingPath& codingPath() const { return codingPath_; }
    // The elements written so far.
    std::int64_t count() const { return count_; }

    // Writes nothing and takes no index.
    void encodeNil() {}

    template <class T>
    EncodeResult<T> encode(const T& value)
    {
        auto path = nextPath();
        if constexpr (SettingsScalar<T>) {
            StringEncoderImpl::writeValue(*store_, scalarText(value), path);
        } else {
            StringEncoderImpl nested(*store_, std::move(path));
            return StringCoding<T>::encode(value, nested);
        }
    }

    // Each element in turn; stops at the first whose writing fails.
    template <class Range>
    EncodeResult<std::ranges::range_value_t<Range>> encodeContentsOf(const Range& elements)
    {
        using Result = EncodeResult<std::ranges::range_value_t<Range>>;
        for (const auto& element : elements) {
            if constexpr (std::is_void_v<Result>) {
                encode(element);
            } else {
                if (auto written = encode(element); !written) return written;
            }
        }
        return encodeSuccess<Result>();
    }

    StringKeyedEncodingContainer nestedContainer();
    StringUnkeyedEncodingContainer nestedUnkeyedContainer() { return {*store_, nextPath()}; }
    StringEncoderImpl superEncoder() { return {*store_, nextPath()}; }

private:
    CodingPath nextPath() { return appending(codingPath_, IndexKey(count_++)); }

    KeyValueStore* store_;
    CodingPath codingPath_;
    std::int64_t count_ = 0;
};

} // namespace corvane
