#pragma once

#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <optional>
#include <vector>

namespace corvane {

// One step of a coding path: a record field's name, or a list element's position (IndexKey).
struct CodingKey {
    QString stringValue;
    std::optional<std::int64_t> intValue;

    friend bool operator==(const CodingKey&, const CodingKey&) = default;
};

// The keys from the root of a coded value to the place being written or read.
using CodingPath = std::vector<CodingKey>;

// What a caller may hand to the values being coded, by key, besides the coding path. The settings
// string's encoders and decoders carry an empty one at every level: no value of ours reads it.
using CodingUserInfo = QVariantMap;

// The path's key texts joined with "." ("origin.y", "sizes.2"); the root's is empty.
QString keyPath(const CodingPath& path);

// The path with one more key at its end.
CodingPath appending(CodingPath path, CodingKey key);

} // namespace corvane
