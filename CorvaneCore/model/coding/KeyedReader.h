#pragma once

#include "CorvaneCore/model/coding/ValueCoding.h"

#include <optional>
#include <string_view>

namespace corvane {

// Reads the members of one JSON object into a record that already holds its defaults.
//
//   KeyedReader in(json);
//   in("width", value.width)("color", value.color);
//   return in.finish();
//
// A missing or null member keeps the field's default; a member of the wrong form fails the
// record, and no later member is read; unknown members are ignored. A present member is read
// from a default-made value of its type, so nested records start from their own defaults.
class KeyedReader {
public:
    explicit KeyedReader(const Json& json);

    template <class T>
    KeyedReader& operator()(std::string_view key, T& field)
    {
        if (const Json* member = present(key)) readInto<T>(key, *member, field);
        return *this;
    }

    template <class T>
    KeyedReader& operator()(std::string_view key, std::optional<T>& field)
    {
        if (const Json* member = present(key)) readInto<T>(key, *member, field);
        return *this;
    }

    // A member that must be there: missing or null fails the record.
    template <class T>
    KeyedReader& required(std::string_view key, T& field)
    {
        if (failed()) return *this;
        if (const Json* member = presentOrFail(key)) readInto<T>(key, *member, field);
        return *this;
    }

    // The member as it is, when present and not null (for members with their own reading rules).
    const Json* member(std::string_view key) const;

    // Records a failure found by the caller's own reading rules.
    void fail(std::string_view key, DecodingError error);

    bool failed() const { return error_.has_value(); }
    DecodeStatus finish() const;

private:
    const Json* present(std::string_view key) const;
    const Json* presentOrFail(std::string_view key);

    // Reads into a default-made value and moves it into the field (an optional one takes it as
    // its value); a failure leaves the field as it was.
    template <class T, class Field>
    void readInto(std::string_view key, const Json& member, Field& field)
    {
        T value{};
        if (auto status = decodeValue(member, value); !status) {
            fail(key, std::move(status.error()));
            return;
        }
        field = std::move(value);
    }

    const Json* object_ = nullptr;
    std::optional<DecodingError> error_;
};

} // namespace corvane
