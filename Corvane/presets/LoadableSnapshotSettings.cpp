#include "Corvane/presets/LoadableSnapshotSettings.h"

namespace corvane {

std::optional<SnapshotAttributes> LoadableSnapshotSettings::snapshotAttributes() const
{
    if (!storedLook) return std::nullopt;
    // It was decoded when listed, all but its pictures, whose decoding never fails.
    SnapshotAttributes look{};
    if (!decodeValue(*storedLook, look)) return std::nullopt;
    return look;
}

} // namespace corvane
