#include "Corvane/presets/PresetsToolbarMenuProvider.h"

#include "Corvane/main-view/MainViewController.h"
#include "Corvane/presets/PresetsManager.h"
#include "Corvane/presets/SnapshotSettingsManager.h"

#include <QEvent>

#include <algorithm>

namespace corvane {

void PresetsToolbarMenuProvider::setupMenu()
{
    QMenu& menu = *toolbarMenu();
    menu.setObjectName(QString::fromLatin1(menuIdentifier));
    connect(&menu, &QMenu::aboutToShow, this, [this] { buildMenu(*toolbarMenu()); });
    connect(&menu, &QMenu::hovered, this, &PresetsToolbarMenuProvider::highlightItem);
    // The menu hides before the chosen item is triggered: the document's look comes back only
    // once it is known that nothing was chosen, or the choice came to nothing.
    connect(&menu, &QMenu::aboutToHide, this, [this] {
        QMetaObject::invokeMethod(this, &PresetsToolbarMenuProvider::restoreDocumentPreview, Qt::QueuedConnection);
    });
    // The menu tells when the pointer comes onto an item, not when it leaves them all.
    menu.installEventFilter(this);
}

bool PresetsToolbarMenuProvider::eventFilter(QObject* watched, QEvent* event)
{
    const bool pointerMoved = event->type() == QEvent::MouseMove || event->type() == QEvent::Leave;
    if (watched == toolbarMenu() && pointerMoved) {
        // Looked at once the menu has handled the event and updated its active item.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!toolbarMenu()->activeAction()) highlightItem(nullptr);
            },
            Qt::QueuedConnection);
    }
    return ToolbarMenuProvider::eventFilter(watched, event);
}

MainViewController* PresetsToolbarMenuProvider::mainView() const
{
    return qobject_cast<MainViewController*>(mainViewController.data());
}

std::optional<Preset> PresetsToolbarMenuProvider::presetOf(const QAction* item)
{
    if (!item || item->data().metaType() != QMetaType::fromType<Preset>()) return std::nullopt;
    return item->data().value<Preset>();
}

void PresetsToolbarMenuProvider::buildMenu(QMenu& menu)
{
    menu.clear();
    previewedItem_ = nullptr;
    MainViewController* view = mainView();
    if (!view) return;
    const PresetsManager& presets = view->presetsManager();
    const std::vector<Preset> builtIns = presets.builtInPresets();
    std::vector<Preset> users = presets.userPresets();
    addPresetItems(menu, builtIns);
    if (users.empty()) return;
    if (!builtIns.empty()) menu.addSeparator();
    addPresetItems(menu, std::move(users));
}

void PresetsToolbarMenuProvider::addPresetItems(QMenu& menu, std::vector<Preset> presets)
{
    // Presets of equal names keep the list's order: for user presets, the newest file first.
    std::ranges::stable_sort(presets, std::less<Preset>());
    for (const Preset& preset : presets) {
        QAction* item = menu.addAction(QString::fromStdString(preset.name.value_or(preset.id)));
        item->setData(QVariant::fromValue(preset));
        setActionOf(*item, QStringLiteral("selectPreset:"));
        connect(item, &QAction::triggered, this, [this, item] { presetSelected(item); });
    }
}

void PresetsToolbarMenuProvider::presetSelected(QObject* sender)
{
    const std::optional<Preset> preset = presetOf(qobject_cast<QAction*>(sender));
    MainViewController* view = preset ? mainView() : nullptr;
    if (!view) return;
    // None when the preset's file went away or no longer reads; the manager has logged why.
    const std::optional<SnapshotAttributes> look = view->presetsManager().snapshotSettingsManager().snapshotAttributes(preset->id);
    if (!look) return;
    view->applySnapshotSettings(*look);
    // The preview now shows the document, which has the preset's look.
    previewing_ = false;
    previewedItem_ = nullptr;
}

void PresetsToolbarMenuProvider::highlightItem(QAction* item)
{
    if (!item) return restoreDocumentPreview();
    const std::optional<Preset> preset = presetOf(item);
    MainViewController* view = preset ? mainView() : nullptr;
    if (!view || (previewing_ && previewedItem_ == item)) return;
    std::optional<SnapshotAttributes> look = view->presetsManager().snapshotSettingsManager().snapshotAttributes(preset->id);
    if (!look) return; // the preview keeps what it shows
    look->annotationsAttributes = view->settingsObject.annotationsAttributes();
    view->updatePreview(look);
    previewing_ = true;
    previewedItem_ = item;
}

void PresetsToolbarMenuProvider::restoreDocumentPreview()
{
    if (!previewing_) return;
    previewing_ = false;
    previewedItem_ = nullptr;
    if (MainViewController* view = mainView()) view->updatePreview();
}

} // namespace corvane
