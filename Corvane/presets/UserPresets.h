#pragma once

// The editor's name for the preset files' one writer.

#include "Corvane/presets/SnapshotSettingsManager.h"

namespace corvane {

using UserPresets = SnapshotSettingsManager;

} // namespace corvane
