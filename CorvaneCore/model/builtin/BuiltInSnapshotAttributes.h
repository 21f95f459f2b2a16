#pragma once

#include "CorvaneCore/model/builtin/BuiltInDefault.h"

#include <span>

namespace corvane {

struct SnapshotAttributes;

// The built-in snapshot presets, by name: the one preset "default". The decoding operations
// (`lookup`, `defaultValue`) need the full SnapshotAttributes, so callers of those include
// CorvaneCore/model/snapshot/SnapshotAttributes.h; `jsonText`, `defaultJSON` and `names` do not.
class BuiltInSnapshotAttributes : public BuiltInDefault<BuiltInSnapshotAttributes, SnapshotAttributes> {
public:
    static std::span<const BuiltInEntry> entries();
};

} // namespace corvane
