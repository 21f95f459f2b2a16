/*
 * Indexes a list of entries by name while the list itself keeps its order. The index holds
 * positions and views into the caller's entries, not copies, so their storage must outlive the
 * table.
 */
#include "CorvaneCore/model/builtin/BuiltInDefault.h"

namespace corvane {

BuiltInTable::BuiltInTable(std::span<const BuiltInEntry> entries) : entries_(entries)
{
    indexes_.reserve(entries.size());
    // emplace does not replace an existing key, so a repeated name shows up as false.
    for (std::size_t index = 0; index < entries.size(); ++index)
        if (!indexes_.emplace(entries[index].name, index).second) std::abort();
}

const BuiltInEntry& BuiltInTable::first() const
{
    if (entries_.empty()) std::abort();
    return entries_.front();
}

std::optional<std::string_view> BuiltInTable::json(std::string_view name) const
{
    const auto found = indexes_.find(name);
    if (found == indexes_.end()) return std::nullopt;
    return entries_[found->second].json;
}

std::vector<std::string> BuiltInTable::names() const
{
    std::vector<std::string> list;
    list.reserve(entries_.size());
    for (const auto& entry : entries_) list.emplace_back(entry.name);
    return list;
}

} // namespace corvane
