#include "Corvane/presets/PresetsToolbarMenuProvider.h"

#include "Corvane/controls/ScrollingMenuStyle.h"
#include "Corvane/presets/PresetsManager.h"
#include "Corvane/presets/PresetsMenuTarget.h"
#include "Corvane/presets/SnapshotSettingsManager.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>

namespace corvane {
namespace {

// The widest a title is drawn, in average character widths: a longer name is shown cut in its
// middle, so that one preset cannot stretch the menu across the screen.
constexpr int widestTitle = 60;

// The user presets, each with the look the manager read when it listed the folder. The presets
// manager keeps the manager's order; a list that does not line up with it gets no looks.
std::vector<std::pair<Preset, std::shared_ptr<const SnapshotAttributes>>> userPresetsWithLooks(const PresetsManager& presets)
{
    const std::vector<Preset> users = presets.userPresets();
    const auto& entries = presets.snapshotSettingsManager().userSnapshotSettings();
    std::vector<std::pair<Preset, std::shared_ptr<const SnapshotAttributes>>> listed;
    for (std::size_t index = 0; index < users.size(); ++index) {
        const bool linedUp = users.size() == entries.size() && entries[index].id == users[index].id;
        listed.emplace_back(users[index], linedUp ? entries[index].snapshotAttributes : nullptr);
    }
    return listed;
}

} // namespace

void PresetsToolbarMenuProvider::setupMenu()
{
    QMenu& menu = *toolbarMenu();
    menu.setObjectName(QString::fromLatin1(menuIdentifier));
    ScrollingMenuStyle::install(menu);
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

PresetsMenuTarget* PresetsToolbarMenuProvider::mainView() const
{
    return dynamic_cast<PresetsMenuTarget*>(mainViewController.data());
}

std::optional<Preset> PresetsToolbarMenuProvider::presetOf(const QAction* item)
{
    if (!item || item->data().metaType() != QMetaType::fromType<Preset>()) return std::nullopt;
    return item->data().value<Preset>();
}

std::optional<SnapshotAttributes> PresetsToolbarMenuProvider::lookOf(const QAction& item, const Preset& preset) const
{
    // A user preset's item carries the look its listing read: presets that store one name share
    // one id, and only their files, read then, tell them apart.
    if (const auto listed = listedLooks_.find(&item); listed != listedLooks_.end()) {
        if (!listed->second) return std::nullopt;
        return *listed->second;
    }
    const PresetsMenuTarget* view = mainView();
    if (!view) return std::nullopt;
    return view->presetsManager().snapshotSettingsManager().snapshotAttributes(preset.id);
}

void PresetsToolbarMenuProvider::buildMenu(QMenu& menu)
{
    menu.clear();
    listedLooks_.clear();
    previewedItem_ = nullptr;
    PresetsMenuTarget* view = mainView();
    if (!view) return;
    const PresetsManager& presets = view->presetsManager();
    std::vector<ListedPreset> builtIns;
    for (Preset& preset : presets.builtInPresets()) builtIns.emplace_back(std::move(preset), std::nullopt);
    std::vector<ListedPreset> users;
    for (auto& [preset, look] : userPresetsWithLooks(presets)) users.emplace_back(std::move(preset), std::move(look));
    const bool hasBuiltIns = !builtIns.empty();
    addPresetItems(menu, std::move(builtIns));
    if (users.empty()) return;
    if (hasBuiltIns) menu.addSeparator();
    addPresetItems(menu, std::move(users));
}

void PresetsToolbarMenuProvider::addPresetItems(QMenu& menu, std::vector<ListedPreset> presets)
{
    // Presets of equal names keep the list's order: for user presets, the newest file first.
    std::ranges::stable_sort(presets, std::less<Preset>(), &ListedPreset::first);
    const QFontMetrics metrics(menu.font());
    const int widest = metrics.averageCharWidth() * widestTitle;
    for (const auto& [preset, look] : presets) {
        const QString name = QString::fromStdString(preset.name.value_or(preset.id));
        const bool cut = name.size() > widestTitle && metrics.horizontalAdvance(name) > widest;
        QAction* item = menu.addAction(cut ? metrics.elidedText(name, Qt::ElideMiddle, widest) : name);
        if (cut) item->setToolTip(name);
        item->setData(QVariant::fromValue(preset));
        if (look) listedLooks_.emplace(item, *look);
        setActionOf(*item, QStringLiteral("selectPreset:"));
        connect(item, &QAction::triggered, this, [this, item] { presetSelected(item); });
    }
}

void PresetsToolbarMenuProvider::presetSelected(QObject* sender)
{
    auto* item = qobject_cast<QAction*>(sender);
    const std::optional<Preset> preset = presetOf(item);
    PresetsMenuTarget* view = preset ? mainView() : nullptr;
    if (!view) return;
    // None when the preset's file went away or no longer reads; the manager has logged why.
    const std::optional<SnapshotAttributes> look = lookOf(*item, *preset);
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
    PresetsMenuTarget* view = preset ? mainView() : nullptr;
    if (!view || (previewing_ && previewedItem_ == item)) return;
    std::optional<SnapshotAttributes> look = lookOf(*item, *preset);
    if (!look) return; // the preview keeps what it shows
    look->annotationsAttributes = view->currentAnnotationsAttributes();
    view->previewSnapshotAttributes(look);
    previewing_ = true;
    previewedItem_ = item;
}

void PresetsToolbarMenuProvider::restoreDocumentPreview()
{
    if (!previewing_) return;
    previewing_ = false;
    previewedItem_ = nullptr;
    if (PresetsMenuTarget* view = mainView()) view->previewSnapshotAttributes(std::nullopt);
}

} // namespace corvane
