#pragma once

#include "Corvane/scripting/StringCodable.h"
#include "Corvane/scripting/StringDecoderImpl.h"
#include "Corvane/scripting/StringUnkeyedDecodingContainer.h"

#include <vector>

namespace corvane {

// Reads the fields of a record. A field is present when a pair lies at its key path or beneath
// it; a missing text reads empty and a missing Boolean false, a missing number fails.
class StringKeyedDecodingContainer {
public:
    StringKeyedDecodingContainer(const KeyValueStore& store, CodingPath codingPath)
        : store_(&store), codingPath_(std::move(codingPath))
    {
    }

    const CodingPath& codingPath() const { return codingPath_; }
    // The store keeps no record of which keys a record has: always empty.
    std::vector<CodingKey> allKeys() const { return {}; }
    bool contains(const QString& key) const { return store_->contains(pathFor(key)); }
    // Nothing is stored as "no value": always false.
    bool decodeNil(const QString&) const { return false; }

    template <class T>
    DecodeResult<T> decode(const QString& key) const
    {
        const auto path = pathFor(key);
        if constexpr (SettingsScalar<T>) {
            return StringDecoderImpl::readValue<T>(*store_, path, path);
        } else {
            StringDecoderImpl nested(*store_, path);
            return StringCoding<T>::decode(nested);
        }
    }

    // Absent when nothing lies at or beneath the key.
    template <class T>
    std::expected<std::optional<T>, DecodeError<T>> decodeIfPresent(const QString& key) const
    {
        if (!contains(key)) return std::optional<T>();
        auto value = decode<T>(key);
        if (!value) return std::unexpected(std::move(value).error());
        return std::optional<T>(std::move(*value));
    }

    StringKeyedDecodingContainer nestedContainer(const QString& key) const { return {*store_, pathFor(key)}; }
    StringUnkeyedDecodingContainer nestedUnkeyedContainer(const QString& key) const
    {
        auto path = pathFor(key);
        const auto count = store_->count(path);
        return {*store_, std::move(path), count};
    }
    // A decoder for the base part of a record, beneath the key "super" unless another is given.
    StringDecoderImpl superDecoder() const { return superDecoder(QStringLiteral("super")); }
    StringDecoderImpl superDecoder(const QString& key) const { return {*store_, pathFor(key)}; }

private:
    CodingPath pathFor(const QString& key) const { return appending(codingPath_, CodingKey{key, std::nullopt}); }

    const KeyValueStore* store_;
    CodingPath codingPath_;
};

} // namespace corvane
