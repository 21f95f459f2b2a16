#pragma once

// Binary property lists ("bplist00"): a header, the objects, a table of their offsets and a
// trailer that says where the table is and which object is the top one. Containers refer to
// their elements by object index, so one object may be shared by several containers.
//
// The reader takes hostile bytes: every offset, count and reference is checked against the
// bytes, containers holding themselves or nested beyond a fixed depth are refused, and the values
// read out may not take more memory than a small multiple of the input's size: every node, and
// the text or data of a shared object once for each reference to it.

#include "platform/system/BinaryPropertyListError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <expected>
#include <limits>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace corvane {

// A reference to an object of a keyed archive (the archive's index into its object list).
struct PropertyListUid {
    std::uint64_t value = 0;
    auto operator<=>(const PropertyListUid&) const = default;
};

// Seconds since 2001-01-01 00:00:00 UTC.
struct PropertyListDate {
    double seconds = 0;
    auto operator<=>(const PropertyListDate&) const = default;
};

struct PropertyListEntry;

// One value of a property list. Null is std::monostate; ASCII and UTF-16 strings are both QString
// (the writer picks the smaller form); a dictionary keeps its entries in order.
struct PropertyListValue {
    using Array = std::vector<PropertyListValue>;
    using Dictionary = std::vector<PropertyListEntry>;
    using Variant = std::variant<std::monostate, bool, std::int64_t, double, PropertyListDate, QByteArray, QString,
                                 PropertyListUid, Array, Dictionary>;

    Variant value;

    PropertyListValue() = default;
    template <typename T>
        requires(!std::is_same_v<std::remove_cvref_t<T>, PropertyListValue> && std::is_constructible_v<Variant, T &&>)
    PropertyListValue(T&& content) // NOLINT(google-explicit-constructor): values read as literals
        : value(std::forward<T>(content))
    {
    }
    PropertyListValue(const char* text); // NOLINT(google-explicit-constructor)

    template <typename T> const T* get() const { return std::get_if<T>(&value); }
    // The value of a dictionary's first entry under the key; none for a missing key or a
    // value that is no dictionary.
    const PropertyListValue* find(QStringView key) const;

    bool operator==(const PropertyListValue& other) const;
};

struct PropertyListEntry {
    QString key;
    PropertyListValue value;
    bool operator==(const PropertyListEntry& other) const = default;
};

// Defined here, where the variant's every alternative is complete.
inline PropertyListValue::PropertyListValue(const char* text)
    : value(QString::fromUtf8(text))
{
}

// `largestCost` bounds the memory the values may take (counted as the reader counts it) however
// large the input: a caller that knows the largest tree it ever needs says so.
std::expected<PropertyListValue, BinaryPropertyListError>
readBinaryPropertyList(QByteArrayView bytes, std::uint64_t largestCost = std::numeric_limits<std::uint64_t>::max());
QByteArray writeBinaryPropertyList(const PropertyListValue& root);

} // namespace corvane
