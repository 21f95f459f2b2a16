#pragma once

#include "Corvane/panels/TrackableCollectionView.h"
#include "Corvane/presets/Preset.h"
#include "Corvane/presets/PresetCollectionViewItem.h"

#include <QStandardItemModel>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace corvane {

// What the user did in the presets grid; the grid never reports `open` or `close`.
enum class PresetsCollectionAction { select, higlight, unhilight, outside, open, close };

// A grid of preset tiles that reports to its owner what the user does: a tile selected (it does
// not stay selected), the pointer coming onto a tile or leaving it, the pointer leaving the grid.
// It decides nothing: applying or previewing is the owner's business. The owner sets `presets`
// and `actionsHandler` before the view loads (first shown, or asked to); the list is shown once
// then, and later changes of `presets` leave the grid as it is.
class PresetsCollectionViewController : public QWidget {
    Q_OBJECT

public:
    using ActionsHandler =
        std::function<void(PresetsCollectionViewController&, PresetsCollectionAction, const std::optional<Preset>&)>;

    static constexpr int tileSize = 80;
    static constexpr int tileSpacing = 10;

    explicit PresetsCollectionViewController(QWidget* parent = nullptr);
    ~PresetsCollectionViewController() override;

    ActionsHandler actionsHandler;
    std::vector<Preset> presets;

    bool isViewLoaded() const { return presetsCollectionView_ != nullptr; }
    // Makes the grid and shows the presets, once.
    void loadViewIfNeeded();
    // None before the view has loaded.
    TrackableCollectionView* presetsCollectionView() const { return presetsCollectionView_; }
    // The item of a row; none outside the grid.
    PresetCollectionViewItem* item(int row) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setUpCollection();
    void reloadPresets();
    void tileDidAct(const PresetCollectionViewItem& item, PresetViewAction action);
    void didSelect(const QItemSelection& selected);
    void report(PresetsCollectionAction action, const std::optional<Preset>& preset);

    TrackableCollectionView* presetsCollectionView_ = nullptr;
    QStandardItemModel model_;
    // What the grid shows, fixed when it loads: the key of a tile is its row.
    std::vector<Preset> shownPresets_;
    std::vector<std::unique_ptr<PresetCollectionViewItem>> items_;
};

} // namespace corvane
