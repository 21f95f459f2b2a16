#pragma once

#include "Corvane/controls/ToolbarMenuProvider.h"
#include "Corvane/presets/Preset.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace corvane {

class PresetsMenuTarget;

// The presets menu of the settings sidebar's toolbar button. It is filled anew each time it is
// about to open: the built-in presets, then a separator and the user presets, each group sorted
// by name. Pointing at an item previews its look on the current document, with the document's
// own annotations; leaving the items, or closing the menu without a choice, brings the document's
// own look back; choosing an item applies the look as one undoable change. The button's click
// toggles the sidebar and never reaches the provider.
class PresetsToolbarMenuProvider : public ToolbarMenuProvider {
public:
    static constexpr const char* menuIdentifier = "presetsMenu";

    void setupMenu() override;

    // Empties the menu and fills it from the main view's presets.
    void buildMenu(QMenu& menu);
    // The chosen item's handler: applies the item's preset.
    void presetSelected(QObject* sender);
    // The pointer is on `item`: previews its preset. No item (the pointer left the items): the
    // document's own look again.
    void highlightItem(QAction* item);

    // The preset an item carries; none for an item that carries none.
    static std::optional<Preset> presetOf(const QAction* item);

protected:
    friend class ToolbarMenuProvider;
    PresetsToolbarMenuProvider() = default;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A preset with the look its listing read (user presets); built-in presets are looked up.
    using ListedPreset = std::pair<Preset, std::optional<std::shared_ptr<const SnapshotAttributes>>>;

    PresetsMenuTarget* mainView() const;
    void addPresetItems(QMenu& menu, std::vector<ListedPreset> presets);
    // The look of an item's preset: for a user preset the one read from its own file when the
    // folder was listed, so that no file is read while the pointer moves. None when there is none.
    std::optional<SnapshotAttributes> lookOf(const QAction& item, const Preset& preset) const;
    void restoreDocumentPreview();

    // The looks of the user presets' items, as listed (null: the record holds none).
    std::unordered_map<const QAction*, std::shared_ptr<const SnapshotAttributes>> listedLooks_;
    // The item whose look the preview shows; none while it shows the document's own.
    QPointer<QAction> previewedItem_;
    bool previewing_ = false;
};

} // namespace corvane
