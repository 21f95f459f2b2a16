#include "Corvane/presets/LoadableSnapshotSettings.h"

#include "CorvaneCore/model/snapshot/PreviewLook.h"

namespace corvane {

std::optional<SnapshotAttributes> LoadableSnapshotSettings::snapshotAttributes() const
{
    if (!storedLook) return std::nullopt;
    // It was decoded when listed, all but its pictures, whose decoding never fails.
    SnapshotAttributes look{};
    if (!decodeValue(*storedLook, look)) return std::nullopt;
    return look;
}

std::optional<SnapshotAttributes> LoadableSnapshotSettings::previewSnapshotAttributes(QSize shown) const
{
    if (!storedLook) return std::nullopt;
    return previewLookOf(*storedLook, shown);
}

} // namespace corvane
