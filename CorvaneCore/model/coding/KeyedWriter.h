#pragma once

#include "CorvaneCore/model/coding/ValueCoding.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane {

// Writes the fields of one record as the members of a JSON object, in the order given.
// An optional field without value is left out; null is never written. The first field that
// cannot be written fails the record.
class KeyedWriter {
public:
    template <class T>
    KeyedWriter& operator()(std::string_view key, const T& field)
    {
        if (failed()) return *this;
        auto encoded = encodeValue(field);
        if (!encoded) {
            error_ = std::move(encoded.error().within(std::string(key)));
            return *this;
        }
        members_.emplace_back(std::string(key), std::move(*encoded));
        return *this;
    }

    template <class T>
    KeyedWriter& operator()(std::string_view key, const std::optional<T>& field)
    {
        if (field) (*this)(key, *field);
        return *this;
    }

    bool failed() const { return error_.has_value(); }
    Encoded finish() &&;

private:
    // Collected first and moved into the object once: growing the object member by member would
    // copy every member written so far, whole subtrees included, at each reallocation.
    std::vector<std::pair<std::string, Json>> members_;
    std::optional<EncodingError> error_;
};

} // namespace corvane
