#pragma once

#include "Corvane/scripting/StringCodable.h"
#include "Corvane/scripting/StringDecoderImpl.h"

namespace corvane {

// Reads one value at its own coding path. Never absent: what is not stored reads as the wrapped
// type's missing value (empty text, false, or an error for a number).
class StringSingleValueDecodingContainer {
public:
    StringSingleValueDecodingContainer(const KeyValueStore& store, CodingPath codingPath)
        : store_(&store), codingPath_(std::move(codingPath))
    {
    }

    const CodingPath& codingPath() const { return codingPath_; }
    bool decodeNil() const { return false; }

    template <class T>
    DecodeResult<T> decode() const
    {
        if constexpr (SettingsScalar<T>) {
            return StringDecoderImpl::readValue<T>(*store_, codingPath_, codingPath_);
        } else {
            StringDecoderImpl nested(*store_, codingPath_);
            return StringCoding<T>::decode(nested);
        }
    }

private:
    const KeyValueStore* store_;
    CodingPath codingPath_;
};

} // namespace corvane
