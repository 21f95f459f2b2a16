#pragma once

#include "Corvane/settings/SnapshotSettings.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"

namespace corvane {

// A document's settings restyled with a preset's look: the preset's snapshot attributes, except
// the document's annotations when its settings hold snapshot attributes; everything outside the
// snapshot attributes (identity, name, thumbnail, built-in preset name, animation, movie, logo,
// theme) as the document has it. The preset is taken as it is.
SnapshotSettings settingsWithPreset(const SnapshotSettings& current, const SnapshotAttributes& preset);

// What the settings object edits (the snapshot, animation and movie attributes) put into the
// document's settings, keeping what it does not edit: identity, name, thumbnail, built-in preset
// name and the top-level logo and theme.
SnapshotSettings settingsWithEdits(const SnapshotSettings& current, SnapshotSettings edited);

} // namespace corvane
