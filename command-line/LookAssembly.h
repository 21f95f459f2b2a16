#pragma once

#include "CorvaneCore/model/builtin/BuiltInSnapshotAttributes.h"
#include "CorvaneCore/model/builtin/BuiltInThemes.h"
#include "CorvaneCore/model/coding/JsonText.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "CorvaneCore/model/theme/ThemeAttributes.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The look of a snapshot from the tool's entries. Each entry is a name of the built-in table, a
// path or URL of a JSON file, or inline JSON; an empty entry stands for the table's default.
// The JSON objects are merged in order and decoded once. Unusable entries are dropped, and a merge
// that does not decode gives the table's default: assembling never fails, but says what it drops.

// The deepest nesting of arrays and objects an entry may have. Looks nest a few levels; merging,
// copying and decoding a tree recurse once per level, and this many levels stay far inside the
// stack whatever the entry holds.
inline constexpr int maximumEntryDepth = 512;

// The JSON object of an entry's text (inline, or read from a file or URL), or why there is none:
// nested deeper than maximumEntryDepth (found before parsing), not JSON, or not an object.
std::expected<Json, std::string> objectOfEntryText(std::string_view text);

// Why an entry stands for no JSON object. An entry that is no name of the table, no file or web
// address that can be read, and no JSON text (it does not start with "{" or "[") is taken for a
// name that the table does not have: the parser's complaint about it would say nothing useful.
struct UnusableEntry {
    bool unknownName = false;
    std::string reason; // when it is no unknown name
};

// The JSON object an entry stands for, or why it stands for none.
std::expected<Json, UnusableEntry> entryObject(const std::string& entry, const BuiltInTable& table);

// Merges `addition` into `target` key by key: objects met on both sides merge recursively, every
// other value of `addition` replaces the old one. Recurses as deep as both trees nest.
void mergeJsonObject(Json& target, const Json& addition);

// How the messages speak of one option's entries.
struct EntryKind {
    std::string_view option;     // "--theme"
    std::string_view name;       // what one of the table's entries is: "theme"
    std::string_view listed;     // the word that has `corv list` print them: "theme"
    std::string_view fallback;   // what a merge that does not decode gives: "theme" (the default one)
    std::string_view noneUsable; // what no usable entry at all gives: "using the default theme"
};

inline constexpr EntryKind attributesEntries{"--attributes", "preset", "attributes", "look",
                                             "every attribute keeps its own default"};
inline constexpr EntryKind themeEntries{"--theme", "theme", "theme", "theme", "using the default theme"};

// The one-line messages for what assembling drops: an entry, with the reason from entryObject; an
// entry that names nothing, with how to list the names; a merged look that does not decode, after
// which `fallback` ("look", "theme") is used; and entries of which none could be used.
std::string ignoredEntryMessage(std::string_view option, std::string_view entry, std::string_view reason);
std::string unknownNameMessage(const EntryKind& kind, std::string_view entry);
std::string undecodedLookMessage(std::string_view option, const DecodingError& error, std::string_view fallback);
std::string noUsableEntryMessage(const EntryKind& kind);

// A look and a message for each thing dropped on the way.
template <class Attribute>
struct AssembledLook {
    Attribute value;
    std::vector<std::string> messages;
};

template <class Table, class Attribute>
AssembledLook<Attribute> assembleFromEntries(const std::vector<std::string>& entries, const EntryKind& kind)
{
    AssembledLook<Attribute> assembled{Table::defaultValue(), {}};
    if (entries.empty()) return assembled;
    Json merged = Json::object();
    bool anyMerged = false;
    for (const auto& entry : entries) {
        if (auto object = entryObject(entry, Table::all())) {
            mergeJsonObject(merged, *object);
            anyMerged = true;
        } else if (object.error().unknownName) {
            assembled.messages.push_back(unknownNameMessage(kind, entry));
        } else {
            assembled.messages.push_back(ignoredEntryMessage(kind.option, entry, object.error().reason));
        }
    }
    if (!anyMerged) assembled.messages.push_back(noUsableEntryMessage(kind));
    auto value = decodeJson<Attribute>(merged);
    if (!value) {
        // With every entry dropped, the line above has said what is used.
        if (anyMerged) assembled.messages.push_back(undecodedLookMessage(kind.option, value.error(), kind.fallback));
        return assembled;
    }
    assembled.value = std::move(*value);
    return assembled;
}

inline AssembledLook<SnapshotAttributes> loadAttributes(const std::vector<std::string>& entries)
{
    return assembleFromEntries<BuiltInSnapshotAttributes, SnapshotAttributes>(entries, attributesEntries);
}

inline AssembledLook<ThemeAttributes> loadThemes(const std::vector<std::string>& entries)
{
    return assembleFromEntries<BuiltInThemes, ThemeAttributes>(entries, themeEntries);
}

} // namespace corvane
