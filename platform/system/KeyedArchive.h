#pragma once

// Keyed archives: one root object and the objects it refers to, in a binary property list:
//   "$archiver" = "NSKeyedArchiver", "$version" = 100000, "$top" = {"root": UID 1},
//   "$objects" = ["$null", root, ...].
// Each object is a dictionary of its keyed values plus "$class", a reference to a class entry
// {"$classname": name, "$classes": [name, superclasses...]}. Strings and data are objects of their
// own, referred to by UID; reference 0 ("$null") stands for no value. A URL is an object of class
// "NSURL" with "NS.base" ($null) and "NS.relative" (its text), so that it is distinct from a string.

#include "platform/system/BinaryPropertyList.h"
#include "platform/system/KeyedArchiveError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <expected>
#include <optional>

namespace corvane {

class KeyedArchiveWriter {
public:
    // The root object's class and its superclasses, most derived first.
    explicit KeyedArchiveWriter(QStringList rootClasses);

    void encodeString(const QString& key, const QString& value);
    void encodeData(const QString& key, const QByteArray& value);
    // False for an empty or invalid URL, which could not be read back; nothing is written then.
    bool encodeUrl(const QString& key, const QUrl& value);

    QByteArray archive() const;

private:
    PropertyListValue::Array objects;
    PropertyListValue::Dictionary rootEntries;
    QStringList rootClasses;

    PropertyListUid added(PropertyListValue object);
    PropertyListUid classEntry(const QStringList& classes);
};

class KeyedArchiveReader {
public:
    // The archive's root object, when it is of the class named.
    static std::expected<KeyedArchiveReader, KeyedArchiveError> open(QByteArrayView bytes, QStringView rootClass);

    // None for a missing key or one that refers to "$null"; wrongType for a value of another class.
    std::expected<std::optional<QString>, KeyedArchiveError> decodeString(QStringView key) const;
    std::expected<std::optional<QByteArray>, KeyedArchiveError> decodeData(QStringView key) const;
    std::expected<std::optional<QUrl>, KeyedArchiveError> decodeUrl(QStringView key) const;

private:
    PropertyListValue::Array objects;
    std::size_t rootIndex = 0;

    // The object that the root's key refers to; null for none.
    std::expected<const PropertyListValue*, KeyedArchiveError> referenced(const PropertyListValue& holder,
                                                                         QStringView key) const;
    std::optional<QString> className(const PropertyListValue& object) const;
};

} // namespace corvane
