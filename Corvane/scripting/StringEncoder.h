#pragma once

#include "Corvane/scripting/StringCoding.h"

#include <QString>

namespace corvane {

// Writes a value as a settings string. Gives the text, or, for a value whose own writing can
// fail, the text or that failure unchanged.
struct StringEncoder {
    template <class T>
    static auto encode(const T& value)
    {
        KeyValueStore store;
        StringEncoderImpl encoder(store, {});
        using Written = EncodeResult<T>;
        if constexpr (SettingsScalar<T>) {
            encoder.singleValueContainer().encode(value);
            return store.render();
        } else if constexpr (std::is_void_v<Written>) {
            StringCoding<T>::encode(value, encoder);
            return store.render();
        } else {
            using Result = std::expected<QString, typename Written::error_type>;
            if (auto written = StringCoding<T>::encode(value, encoder); !written)
                return Result(std::unexpect, std::move(written).error());
            return Result(store.render());
        }
    }
};

} // namespace corvane
