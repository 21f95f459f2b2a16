#pragma once

#include "Corvane/controls/ToolbarMenuProvider.h"
#include "Corvane/presets/ColorToolbarMenuProvider.h" // the toolbar's other providers, for their includers

namespace corvane {

// Lists the snapshot sources; its primary action starts the screen-part picker.
class SnapshotToolbarMenuProvider : public CountingProvider<ToolbarMenuProvider> {};

} // namespace corvane
