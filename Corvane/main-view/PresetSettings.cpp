#include "Corvane/main-view/PresetSettings.h"

#include <utility>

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

SnapshotSettings settingsWithEdits(const SnapshotSettings& current, SnapshotSettings edited)
{
    // The edited looks stay where they are: a movie's may hold a hundred thousand effects, and the
    // current ones would only be copied to be thrown away.
    edited.id = current.id;
    edited.name = current.name;
    edited.thumbnail = current.thumbnail;
    edited.presetBuiltInName = current.presetBuiltInName;
    edited.logoAttibutes = current.logoAttibutes;
    edited.themeAttributes = current.themeAttributes;
    return edited;
}

} // namespace corvane
