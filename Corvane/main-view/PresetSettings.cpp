#include "Corvane/main-view/PresetSettings.h"

namespace corvane {

SnapshotSettings settingsWithPreset(const SnapshotSettings& current, const SnapshotAttributes& preset)
{
    SnapshotSettings settings = current;
    SnapshotAttributes attributes = preset;
    // The annotations belong to the content, not to the look.
    if (current.snapshotAttributes) attributes.annotationsAttributes = current.snapshotAttributes->annotationsAttributes;
    settings.snapshotAttributes = std::move(attributes);
    return settings;
}

SnapshotSettings settingsWithEdits(const SnapshotSettings& current, const SnapshotSettings& edited)
{
    SnapshotSettings settings = current;
    settings.snapshotAttributes = edited.snapshotAttributes;
    settings.animationAttributes = edited.animationAttributes;
    settings.movieAttributes = edited.movieAttributes;
    return settings;
}

} // namespace corvane
