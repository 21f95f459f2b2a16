#pragma once

#include "Corvane/scripting/StringCoding.h"

#include <QString>

namespace corvane {

// Reads a value of type T from a settings string. Any failed read ends the whole read: no partial
// value is given.
struct StringDecoder {
    template <class T>
    static DecodeResult<T> decode(const QString& text)
    {
        KeyValueStore store;
        store.parse(text);
        StringDecoderImpl decoder(store, {});
        if constexpr (SettingsScalar<T>) return decoder.singleValueContainer().decode<T>();
        else return StringCoding<T>::decode(decoder);
    }
};

} // namespace corvane
