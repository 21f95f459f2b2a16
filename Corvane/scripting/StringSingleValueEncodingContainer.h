#pragma once

#include "Corvane/scripting/StringCodable.h"
#include "Corvane/scripting/StringEncoderImpl.h"

namespace corvane {

// Writes one value at its own coding path.
class StringSingleValueEncodingContainer {
public:
    StringSingleValueEncodingContainer(KeyValueStore& store, CodingPath codingPath)
        : store_(&store), codingPath_(std::move(codingPath))
    {
    }

    const CodingPath& codingPath() const { return codingPath_; }

    // An absent value writes nothing at all.
    void encodeNil() {}

    template <class T>
    EncodeResult<T> encode(const T& value)
    {
        if constexpr (SettingsScalar<T>) {
            StringEncoderImpl::writeValue(*store_, scalarText(value), codingPath_);
        } else {
            StringEncoderImpl nested(*store_, codingPath_);
            return StringCoding<T>::encode(value, nested);
        }
    }

private:
    KeyValueStore* store_;
    CodingPath codingPath_;
};

} // namespace corvane
