#include "Corvane/presets/PresetsToolbarMenuProvider.h"

#include "Corvane/controls/ScrollingMenuStyle.h"
#include "Corvane/presets/PresetsManager.h"
#include "Corvane/presets/PresetsMenuTarget.h"
#include "Corvane/presets/SnapshotSettingsManager.h"

#include "platform/system/WorkPools.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QThreadPool>

#include <algorithm>
#include <functional>

namespace corvane {
namespace {

// The widest a title is drawn, in average character widths: a longer name is shown cut in its
// middle, so that one preset cannot stretch the menu across the screen.
constexpr int widestTitle = 60;

// The user presets, each with its listed entry. The presets manager keeps the manager's order; a
// list that does not line up with it gets no entries.
std::vector<std::pair<Preset, std::optional<LoadableSnapshotSettings>>> userPresetsWithEntries(const PresetsManager& presets)
{
    const std::vector<Preset> users = presets.userPresets();
    const auto& entries = presets.snapshotSettingsManager().userSnapshotSettings();
    std::vector<std::pair<Preset, std::optional<LoadableSnapshotSettings>>> listed;
    for (std::size_t index = 0; index < users.size(); ++index) {
        const bool linedUp = users.size() == entries.size() && entries[index].id == users[index].id;
        listed.emplace_back(users[index], linedUp ? std::optional(entries[index]) : std::nullopt);
    }
    return listed;
}

// Runs `then` on the main thread once `decode` has decoded a look on the render pool, unless the
// receiver has gone by then.
template <class Receiver>
void decodeLookThen(std::function<std::optional<SnapshotAttributes>()> decode, QPointer<Receiver> receiver,
                    std::function<void(Receiver&, std::optional<SnapshotAttributes>)> then)
{
    renderPool().start([decode = std::move(decode), receiver, then = std::move(then)] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [receiver, then, look = decode()]() mutable {
                if (receiver) then(*receiver, std::move(look));
            },
            Qt::QueuedConnection);
    });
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

void PresetsToolbarMenuProvider::buildMenu(QMenu& menu)
{
    menu.clear();
    listedPresets_.clear();
    decodedItem_ = nullptr;
    decodedLook_.reset();
    previewedItem_ = nullptr;
    PresetsMenuTarget* view = mainView();
    if (!view) return;
    const PresetsManager& presets = view->presetsManager();
    std::vector<ListedPreset> builtIns;
    for (Preset& preset : presets.builtInPresets()) builtIns.emplace_back(std::move(preset), std::nullopt);
    std::vector<ListedPreset> users;
    for (auto& [preset, entry] : userPresetsWithEntries(presets)) users.emplace_back(std::move(preset), std::move(entry));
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
    for (const auto& [preset, entry] : presets) {
        const QString name = QString::fromStdString(preset.name.value_or(preset.id));
        const bool cut = name.size() > widestTitle && metrics.horizontalAdvance(name) > widest;
        QAction* item = menu.addAction(cut ? metrics.elidedText(name, Qt::ElideMiddle, widest) : name);
        if (cut) item->setToolTip(name);
        item->setData(QVariant::fromValue(preset));
        if (entry) listedPresets_.emplace(item, *entry);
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
    // A user preset's item carries the look its listing read: presets that store one name share
    // one id, and only their files, read then, tell them apart.
    const auto listed = listedPresets_.find(item);
    if (listed == listedPresets_.end())
        return apply(view->presetsManager().snapshotSettingsManager().snapshotAttributes(preset->id));
    // Decoded anew, whole: a previewed look holds its pictures only as large as the preview shows
    // them.
    ++pendingApplies_;
    decodeLookThen<PresetsToolbarMenuProvider>(
        [entry = listed->second] { return entry.snapshotAttributes(); }, this,
        [](PresetsToolbarMenuProvider& provider, auto look) {
            --provider.pendingApplies_;
            provider.apply(look);
        });
}

void PresetsToolbarMenuProvider::apply(const std::optional<SnapshotAttributes>& look)
{
    // None when the record holds no look.
    PresetsMenuTarget* view = mainView();
    if (!look || !view) return;
    view->applySnapshotSettings(*look);
    // The preview now shows the document, which has the preset's look.
    previewing_ = false;
    previewedItem_ = nullptr;
}

void PresetsToolbarMenuProvider::highlightItem(QAction* item)
{
    if (!item) return restoreDocumentPreview();
    wantedItem_ = nullptr; // what was pointed at before is wanted no more
    const std::optional<Preset> preset = presetOf(item);
    PresetsMenuTarget* view = preset ? mainView() : nullptr;
    if (!view || (previewing_ && previewedItem_ == item)) return;
    if (!listedPresets_.contains(item))
        return showPreview(item, view->presetsManager().snapshotSettingsManager().snapshotAttributes(preset->id));
    if (decodedItem_ == item) return showPreview(item, decodedLook_);
    wantedItem_ = item;
    decodeWantedLook();
}

void PresetsToolbarMenuProvider::showPreview(QAction* item, std::optional<SnapshotAttributes> look)
{
    PresetsMenuTarget* view = mainView();
    if (!look || !view) return; // the preview keeps what it shows
    look->annotationsAttributes = view->currentAnnotationsAttributes();
    view->previewSnapshotAttributes(look);
    previewing_ = true;
    previewedItem_ = item;
}

void PresetsToolbarMenuProvider::decodeWantedLook()
{
    if (decoding_ || !wantedItem_) return;
    const auto listed = listedPresets_.find(wantedItem_.data());
    if (listed == listedPresets_.end()) return;
    decoding_ = true;
    decodeLookThen<PresetsToolbarMenuProvider>(
        [entry = listed->second, shown = mainView() ? mainView()->previewPixelSize() : QSize()] {
            return entry.previewSnapshotAttributes(shown);
        },
        this, [item = wantedItem_](PresetsToolbarMenuProvider& provider, auto look) {
            provider.lookDecoded(item, std::move(look));
        });
}

void PresetsToolbarMenuProvider::lookDecoded(const QPointer<QAction>& item, std::optional<SnapshotAttributes> look)
{
    decoding_ = false;
    // An item of an earlier filling of the menu is gone: its look is of no use.
    if (item) {
        decodedItem_ = item;
        decodedLook_ = std::move(look);
    }
    if (item && wantedItem_ == item) {
        wantedItem_ = nullptr;
        return showPreview(item, decodedLook_);
    }
    decodeWantedLook();
}

void PresetsToolbarMenuProvider::restoreDocumentPreview()
{
    wantedItem_ = nullptr;
    if (!previewing_) return;
    previewing_ = false;
    previewedItem_ = nullptr;
    if (PresetsMenuTarget* view = mainView()) view->previewSnapshotAttributes(std::nullopt);
}

} // namespace corvane
