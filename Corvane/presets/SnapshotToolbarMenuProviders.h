#pragma once

#include "Corvane/presets/ColorToolbarMenuProvider.h" // the toolbar's other providers, for their includers
#include "Corvane/presets/ToolbarMenuProvider.h"

namespace corvane {

// Lists the presets; its primary action does nothing.
class PresetsToolbarMenuProvider : public CountingProvider<ToolbarMenuProvider> {};

// Lists the snapshot sources; its primary action starts the screen-part picker.
class SnapshotToolbarMenuProvider : public CountingProvider<ToolbarMenuProvider> {};

} // namespace corvane
