#pragma once

#include "Corvane/presets/PresetView.h"

#include <QPointer>

#include <functional>

namespace corvane {

// A tile of the presets grid and where it stands: its row, the key of the preset it shows (ids
// are not keys: presets of one name share one). Its tile's pointer actions come out of its
// handler with the item.
class PresetCollectionViewItem {
public:
    explicit PresetCollectionViewItem(int row);
    ~PresetCollectionViewItem();
    PresetCollectionViewItem(const PresetCollectionViewItem&) = delete;
    PresetCollectionViewItem& operator=(const PresetCollectionViewItem&) = delete;

    const int row;
    // Made with the item; the grid owns it once it shows it.
    QPointer<PresetView> presetView;
    std::function<void(PresetCollectionViewItem&, PresetViewAction)> actionsHandler;

    // The tile, ready to be shown, its actions forwarded to the item's handler.
    PresetView* loadView();
};

} // namespace corvane
