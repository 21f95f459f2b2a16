#pragma once

#include "Corvane/controls/ToolbarMenuProvider.h"
#include "Corvane/presets/ColorToolbarMenuProvider.h" // the toolbar's other providers, for their includers
#include "Corvane/presets/SnapshotToolbarMenuProvider.h"

namespace corvane {

// Lists the presets; its primary action does nothing.
class PresetsToolbarMenuProvider : public CountingProvider<ToolbarMenuProvider> {};

} // namespace corvane
