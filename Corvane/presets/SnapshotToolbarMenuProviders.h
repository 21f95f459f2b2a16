#pragma once

#include "Corvane/presets/ToolbarMenuProvider.h"

namespace corvane {

// Lists the presets; its primary action does nothing.
class PresetsToolbarMenuProvider : public CountingProvider<ToolbarMenuProvider> {};

// Lists the snapshot sources; its primary action starts the screen-part picker.
class SnapshotToolbarMenuProvider : public CountingProvider<ToolbarMenuProvider> {};

// The stroke or fill colour of annotations; its button shows the last chosen colour.
class ColorToolbarMenuProvider : public CountingProvider<ItemShowingToolbarMenuProvider> {
public:
    QPointer<QAction> lastSelectedMenuItem;
    QAction* shownMenuItem() const override { return lastSelectedMenuItem; }
};

} // namespace corvane
