#pragma once

#include "CorvaneCore/model/coding/Json.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"

#include <QSize>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace corvane {

// One entry of the preset lists: a built-in preset (id and name: its table name, no file) or a
// user preset (id: the MD5 of the name stored in its file, name: that stored name, its file, and
// the look as the listing read it from the file: none when the record holds none).
//
// The look is kept as stored, its pictures still text: a picture of a few hundred kilobytes in
// the file may decode to hundreds of megabytes, which a list of presets must not hold.
struct LoadableSnapshotSettings {
    std::string id;
    std::string name;
    std::optional<std::filesystem::path> url;
    std::shared_ptr<const Json> storedLook;

    bool operator==(const LoadableSnapshotSettings&) const = default;

    // The look with its pictures decoded now, from what the listing read (no file is read); none
    // when the record holds none. A large picture takes long to decode: the main thread leaves
    // this to a worker.
    std::optional<SnapshotAttributes> snapshotAttributes() const;
    // The look for a preview in a view of `shown` device pixels: its background picture and logo
    // read no larger than that view needs (previewLookOf). Only a preview takes it.
    std::optional<SnapshotAttributes> previewSnapshotAttributes(QSize shown) const;
};

} // namespace corvane
