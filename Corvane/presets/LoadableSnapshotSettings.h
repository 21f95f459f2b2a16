#pragma once

#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace corvane {

// One entry of the preset lists: a built-in preset (id and name: its table name, no file) or a
// user preset (id: the MD5 of the name stored in its file, name: that stored name, its file, and
// the look read from it when the folder was listed: none when the record holds none).
struct LoadableSnapshotSettings {
    std::string id;
    std::string name;
    std::optional<std::filesystem::path> url;
    std::shared_ptr<const SnapshotAttributes> snapshotAttributes;

    bool operator==(const LoadableSnapshotSettings&) const = default;
};

} // namespace corvane
