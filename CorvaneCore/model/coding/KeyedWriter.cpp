#include "CorvaneCore/model/coding/KeyedWriter.h"

namespace corvane {

Encoded KeyedWriter::finish() &&
{
    if (error_) return std::unexpected(std::move(*error_));
    Json object = Json::object();
    auto& members = object.get_ref<Json::object_t&>();
    members.reserve(members_.size());
    for (auto& [key, value] : members_) {
        // A key given twice keeps its first place and its last value.
        auto [member, inserted] = members.emplace(std::move(key), std::move(value));
        if (!inserted) member->second = std::move(value);
    }
    return object;
}

} // namespace corvane
