#pragma once

#include "CorvaneCore/model/builtin/BuiltInSnapshotAttributes.h"
#include "CorvaneCore/model/builtin/BuiltInThemes.h"
#include "CorvaneCore/model/coding/JsonText.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "CorvaneCore/model/theme/ThemeAttributes.h"

#include <optional>
#include <string>
#include <vector>

namespace corvane {

// The look of a snapshot from the tool's entries. Each entry is a name of the built-in table, a
// path or URL of a JSON file, or inline JSON; an empty entry stands for the table's default.
// The JSON objects are merged in order and decoded once. Unusable entries are dropped, and a merge
// that does not decode gives the table's default: assembling never fails.

// The JSON object an entry stands for, or none when it stands for none.
std::optional<Json> entryObject(const std::string& entry, const BuiltInTable& table);

// Merges `addition` into `target` key by key: objects met on both sides merge recursively, every
// other value of `addition` replaces the old one.
void mergeJsonObject(Json& target, const Json& addition);

template <class Table, class Attribute>
Attribute assembleFromEntries(const std::vector<std::string>& entries)
{
    if (entries.empty()) return Table::defaultValue();
    Json merged = Json::object();
    for (const auto& entry : entries) {
        if (auto object = entryObject(entry, Table::all())) mergeJsonObject(merged, *object);
    }
    auto value = decodeJson<Attribute>(merged);
    if (!value) return Table::defaultValue();
    return std::move(*value);
}

inline SnapshotAttributes loadAttributes(const std::vector<std::string>& entries)
{
    return assembleFromEntries<BuiltInSnapshotAttributes, SnapshotAttributes>(entries);
}

inline ThemeAttributes loadThemes(const std::vector<std::string>& entries)
{
    return assembleFromEntries<BuiltInThemes, ThemeAttributes>(entries);
}

} // namespace corvane
