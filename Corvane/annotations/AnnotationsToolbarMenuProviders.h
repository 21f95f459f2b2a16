#pragma once

#include "Corvane/presets/ToolbarMenuProvider.h"

namespace corvane {

// The annotation shapes; its button shows the selected shape.
class AnnotationsFormsToolbarMenuProvider : public CountingProvider<ItemShowingToolbarMenuProvider> {
public:
    QPointer<QAction> currentSelectedItem;
    QAction* shownMenuItem() const override { return currentSelectedItem; }
};

// The line width and style choices; the button only opens the menu.
class AnnotationsLinePropertieToolbarMenuProvider : public CountingProvider<ToolbarMenuProvider> {};

} // namespace corvane
