#pragma once

#include "CorvaneCore/model/coding/JsonText.h"
#include "commons/logging/AppLogger.h"

#include <cstddef>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace corvane {

// One entry of a built-in table as the program carries it: a name and a compact JSON text, both
// in static storage.
struct BuiltInEntry {
    std::string_view name;
    std::string_view json;
};

// The entries of one built-in table, found by exact, case-sensitive name. The table keeps the
// order of its list, so the default entry and every listing of names are the same in each run.
class BuiltInTable {
public:
    // The entries must live as long as the program; a name listed twice stops the program.
    explicit BuiltInTable(std::span<const BuiltInEntry> entries);

    bool empty() const { return entries_.empty(); }
    // The default entry: the first of the list. An empty table stops the program.
    const BuiltInEntry& first() const;
    std::optional<std::string_view> json(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    std::span<const BuiltInEntry> entries_;
    std::unordered_map<std::string_view, std::size_t> indexes_;
};

// The operations that every built-in table shares. A table derives from it, names the record
// its texts decode to, and supplies `static std::span<const BuiltInEntry> entries()`, its list
// in table order. Texts stay text until asked for: every lookup decodes afresh.
template <class Table, class Attribute>
class BuiltInDefault {
public:
    // The table, built on first use; concurrent first users wait for the one building.
    static const BuiltInTable& all()
    {
        static const BuiltInTable table(Table::entries());
        return table;
    }

    static std::string defaultJSON() { return std::string(all().first().json); }

    // The default entry decoded. An entry that does not decode stops the program, after the
    // lookup has logged why.
    static Attribute defaultValue()
    {
        auto value = lookup(all().first().name);
        if (!value) std::abort();
        return std::move(*value);
    }

    static std::vector<std::string> names() { return all().names(); }

    // The entry of that name decoded, or no value: an unknown name silently, an entry that
    // does not decode after one error entry in the log.
    static std::optional<Attribute> lookup(std::string_view name)
    {
        const auto text = all().json(name);
        if (!text) return std::nullopt;
        auto value = decodeJsonText<Attribute>(*text);
        if (!value) {
            wren::AppLogger::error(value.error(), "subscript(_:)", 53);
            return std::nullopt;
        }
        return std::move(*value);
    }

    // The entry's JSON text as the table holds it, or no value for an unknown name.
    static std::optional<std::string> jsonText(std::string_view name)
    {
        const auto text = all().json(name);
        if (!text) return std::nullopt;
        return std::string(*text);
    }
};

} // namespace corvane
