#pragma once

#include "Corvane/presets/ToolbarMenuProvider.h"

namespace corvane {

// The annotation shapes; its button shows the selected shape.
class AnnotationsFormsToolbarMenuProvider : public CountingProvider<ItemShowingToolbarMenuProvider> {};

// The line width and style choices; the button only opens the menu.
class AnnotationsLinePropertieToolbarMenuProvider : public CountingProvider<ToolbarMenuProvider> {};

} // namespace corvane
