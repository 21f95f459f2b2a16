#pragma once

#include "Corvane/scripting/CodingKey.h"
#include "Corvane/scripting/StringDecodingError.h"
#include "Corvane/scripting/KeyValueStore.h"
#include "Corvane/scripting/ScalarText.h"

#include <expected>

namespace corvane {

class StringKeyedDecodingContainer;
class StringUnkeyedDecodingContainer;
class StringSingleValueDecodingContainer;

// The settings string's decoder at one coding path: hands out the containers that a type reads
// its record fields, list elements or single value from. None of them checks whether anything is
// stored: what is missing reads as the empty text, and fails only where a number is needed.
class StringDecoderImpl {
public:
    StringDecoderImpl(const KeyValueStore& store, CodingPath codingPath)
        : codingPath_(std::move(codingPath)), store_(&store)
    {
    }

    const CodingPath& codingPath() const { return codingPath_; }
    // Always empty, for this decoder and every nested one.
    const CodingUserInfo& userInfo() const { return userInfo_; }
    const KeyValueStore& store() const { return *store_; }

    StringKeyedDecodingContainer container() const;
    // A list reader whose count is that of all pairs beneath this path (none at the root).
    StringUnkeyedDecodingContainer unkeyedContainer() const;
    StringSingleValueDecodingContainer singleValueContainer() const;

    // Reads one scalar at the path: a Boolean is "true" or false, a text is what is stored (empty
    // when nothing is), a number fails with a data-corrupted error at errorPath when its text is
    // missing or does not read as its type.
    template <SettingsScalar T>
    static std::expected<T, DecodingError> readValue(const KeyValueStore& store, const CodingPath& path,
                                                     const CodingPath& errorPath)
    {
        const QString text = store.value(path);
        if constexpr (std::same_as<T, bool>) {
            return text == u"true";
        } else if constexpr (std::same_as<T, QString>) {
            return text;
        } else {
            if (auto number = readScalar<T>(text)) return *number;
            return std::unexpected(stringDecodingError(errorPath));
        }
    }

private:
    CodingPath codingPath_;
    CodingUserInfo userInfo_;
    const KeyValueStore* store_;
};

} // namespace corvane
