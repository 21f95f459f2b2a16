#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace corvane {

// One entry of the preset lists: a built-in preset (id and name: its table name, no file) or a
// user preset (id: the MD5 of the name stored in its file, name: that stored name, its file).
struct LoadableSnapshotSettings {
    std::string id;
    std::string name;
    std::optional<std::filesystem::path> url;

    bool operator==(const LoadableSnapshotSettings&) const = default;
};

} // namespace corvane
