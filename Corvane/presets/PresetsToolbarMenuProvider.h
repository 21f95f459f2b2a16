#pragma once

#include "Corvane/controls/ToolbarMenuProvider.h"
#include "Corvane/presets/LoadableSnapshotSettings.h"
#include "Corvane/presets/Preset.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"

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
// own look back; choosing an item applies the look as one undoable change. A user preset's look
// is decoded when first pointed at or chosen, away from the window, and shown or applied when
// done; for a preview its pictures are read no larger than the preview's view shows them, for a
// choice whole. The button's click toggles the sidebar and never reaches the provider.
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

    // Whether a user preset's look is being decoded for a preview or a choice.
    bool isDecodingLook() const { return decoding_ || pendingApplies_ > 0; }

protected:
    friend class ToolbarMenuProvider;
    PresetsToolbarMenuProvider() = default;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A preset with its listed entry (user presets); built-in presets are looked up.
    using ListedPreset = std::pair<Preset, std::optional<LoadableSnapshotSettings>>;

    PresetsMenuTarget* mainView() const;
    void addPresetItems(QMenu& menu, std::vector<ListedPreset> presets);
    void restoreDocumentPreview();
    void showPreview(QAction* item, std::optional<SnapshotAttributes> look);
    void apply(const std::optional<SnapshotAttributes>& look);
    // Decodes the look of the pointed item away from the window, one look at a time: a large
    // picture takes long to decode. Its preview is shown when done, if it is still pointed at.
    void decodeWantedLook();
    void lookDecoded(const QPointer<QAction>& item, std::optional<SnapshotAttributes> look);

    // The listed entries of the user presets' items: their looks as the folder's listing read
    // them, so that no file is read while the pointer moves.
    std::unordered_map<const QAction*, LoadableSnapshotSettings> listedPresets_;
    // The item whose look was decoded last for its preview, and that look (none: its record holds
    // none).
    QPointer<QAction> decodedItem_;
    std::optional<SnapshotAttributes> decodedLook_;
    // The pointed item whose look is awaited for its preview.
    QPointer<QAction> wantedItem_;
    bool decoding_ = false;
    int pendingApplies_ = 0;
    // The item whose look the preview shows; none while it shows the document's own.
    QPointer<QAction> previewedItem_;
    bool previewing_ = false;
};

} // namespace corvane
