#pragma once

#include "Corvane/controls/ToolbarMenuProvider.h"

namespace corvane {

// The export choices; its primary action exports the current document.
class ExportToolbarMenuProvider : public CountingProvider<ToolbarMenuProvider> {};

} // namespace corvane
