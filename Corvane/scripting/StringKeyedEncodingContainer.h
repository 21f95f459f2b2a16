#pragma once

#include "Corvane/scripting/StringCodable.h"
#include "Corvane/scripting/StringEncoderImpl.h"
#include "Corvane/scripting/StringUnkeyedEncodingContainer.h"

namespace corvane {

// Writes the fields of a record: a scalar field becomes one pair at the field's key path, any
// other value writes itself beneath that key path.
class StringKeyedEncodingContainer {
public:
    StringKeyedEncodingContainer(KeyValueStore& store, CodingPath codingPath)
        : store_(&store), codingPath_(std::move(codingPath))
    {
    }

    const CodingPath& codingPath() const { return codingPath_; }

    // An absent value writes nothing at all.
    void encodeNil(const QString&) {}

    template <class T>
    EncodeResult<T> encode(const T& value, const QString& key)
    {
        auto path = pathFor(key);
        if constexpr (SettingsScalar<T>) {
            StringEncoderImpl::writeValue(*store_, scalarText(value), path);
        } else {
            StringEncoderImpl nested(*store_, std::move(path));
            return StringCoding<T>::encode(value, nested);
        }
    }

    template <class T>
    EncodeResult<T> encodeIfPresent(const std::optional<T>& value, const QString& key)
    {
        if (!value) return encodeSuccess<EncodeResult<T>>();
        return encode(*value, key);
    }

    StringKeyedEncodingContainer nestedContainer(const QString& key) const { return {*store_, pathFor(key)}; }
    StringUnkeyedEncodingContainer nestedUnkeyedContainer(const QString& key) const { return {*store_, pathFor(key)}; }
    // An encoder for the base part of a record, beneath the key "super" unless another is given.
    StringEncoderImpl superEncoder() const { return superEncoder(QStringLiteral("super")); }
    StringEncoderImpl superEncoder(const QString& key) const { return {*store_, pathFor(key)}; }

private:
    CodingPath pathFor(const QString& key) const { return appending(codingPath_, CodingKey{key, std::nullopt}); }

    KeyValueStore* store_;
    CodingPath codingPath_;
};

} // namespace corvane
