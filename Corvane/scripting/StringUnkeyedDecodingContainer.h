#pragma once

#include "Corvane/scripting/IndexKey.h"
#include "Corvane/scripting/StringCodable.h"
#include "Corvane/scripting/StringDecoderImpl.h"

#include <cstdint>
#include <optional>

namespace corvane {

class StringKeyedDecodingContainer;

// Reads the elements of a list at "0", "1", ... Its count is that of every pair beneath the list,
// so a list of records or lists reports more elements than it holds; reads past the last element
// find nothing stored. Each read takes the next index, also when it then fails, and its error
// names the index after the failed one, where the reader then stands.
class StringUnkeyedDecodingContainer {
public:
    StringUnkeyedDecodingContainer(const KeyValueStore& store, CodingPath codingPath, std::optional<std::int64_t> count)
        : store_(&store), codingPath_(std::move(codingPath)), count_(count)
    {
    }

    const CodingPath& codingPath() const { return codingPath_; }
    std::optional<std::int64_t> count() const { return count_; }
    bool isAtEnd() const { return currentIndex_ >= count_.value_or(0); }
    // The elements taken so far.
    std::int64_t currentIndex() const { return currentIndex_; }
    // Nothing is stored as "no value": always false, and no element is taken.
    bool decodeNil() const { return false; }

    template <class T>
    DecodeResult<T> decode()
    {
        const auto path = nextPath();
        if constexpr (SettingsScalar<T>) {
            return StringDecoderImpl::readValue<T>(*store_, path, appending(codingPath_, IndexKey(currentIndex_)));
        } else {
            StringDecoderImpl nested(*store_, path);
            return StringCoding<T>::decode(nested);
        }
    }

    // Absent at the end of the list.
    template <class T>
    std::expected<std::optional<T>, DecodeError<T>> decodeIfPresent()
    {
        if (isAtEnd()) return std::optional<T>();
        auto value = decode<T>();
        if (!value) return std::unexpected(std::move(value).error());
        return std::optional<T>(std::move(*value));
    }

    StringKeyedDecodingContainer nestedContainer();
    StringUnkeyedDecodingContainer nestedUnkeyedContainer()
    {
        auto path = nextPath();
        const auto count = store_->count(path);
        return {*store_, std::move(path), count};
    }
    // A list element has no base part to read: always fails, and takes no element.
    std::expected<StringDecoderImpl, DecodingError> superDecoder() const
    {
        return std::unexpected(stringDecodingError(appending(codingPath_, IndexKey(currentIndex_))));
    }

private:
    CodingPath nextPath() { return appending(codingPath_, IndexKey(currentIndex_++)); }

    const KeyValueStore* store_;
    CodingPath codingPath_;
    std::optional<std::int64_t> count_;
    std::int64_t currentIndex_ = 0;
};

} // namespace corvane
