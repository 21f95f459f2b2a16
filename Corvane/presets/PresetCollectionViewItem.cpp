#include "Corvane/presets/PresetCollectionViewItem.h"

namespace corvane {

PresetCollectionViewItem::PresetCollectionViewItem(int itemRow) : row(itemRow), presetView(new PresetView) {}

PresetCollectionViewItem::~PresetCollectionViewItem()
{
    if (!presetView) return;
    // A tile never handed to a grid is still the item's; one in a grid no longer reaches it.
    if (!presetView->parent())
        delete presetView.data();
    else
        presetView->presetViewActionsHandler = nullptr;
}

PresetView* PresetCollectionViewItem::loadView()
{
    presetView->presetViewActionsHandler = [this](PresetView&, PresetViewAction action) {
        if (actionsHandler) actionsHandler(*this, action);
    };
    return presetView;
}

} // namespace corvane
