#include "CorvaneCore/model/coding/KeyedWriter.h"

#include <algorithm>

namespace corvane {

Encoded KeyedWriter::finish() &&
{
    if (error_) return std::unexpected(std::move(*error_));
    Json object = Json::object();
    auto& members = object.get_ref<Json::object_t&>();
    members.reserve(members_.size());
    for (auto& [key, value] : members_) {
        // A key given twice keeps its first place and its last value. The key is moved in: the
        // map's own emplace would copy it, an allocation for every long key of every record.
        const auto given = std::ranges::find_if(members, [&](const auto& member) { return member.first == key; });
        if (given != members.end())
            given->second = std::move(value);
        else
            members.emplace_back(std::move(key), std::move(value));
    }
    return object;
}

} // namespace corvane
