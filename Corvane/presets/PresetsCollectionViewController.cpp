/*
 * Shows a list of presets as a grid of tiles and turns selection and pointer events into calls of
 * one handler set by the owner. Nothing is built until the first show or an explicit load, which
 * creates the grid, copies the owner's presets and makes a cell, an item and a tile for each. The
 * row number ties these together: a tile's pointer events and the grid's selection changes both
 * look the preset up by row in that copy, then go out through report().
 */
#include "Corvane/presets/PresetsCollectionViewController.h"

#include <QItemSelectionModel>
#include <QVBoxLayout>

namespace corvane {

PresetsCollectionViewController::PresetsCollectionViewController(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PresetsCollectionView"));
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
}

PresetsCollectionViewController::~PresetsCollectionViewController()
{
    // The grid goes before the model it shows and the items of its tiles.
    delete presetsCollectionView_;
}

void PresetsCollectionViewController::loadViewIfNeeded()
{
    if (isViewLoaded()) return;
    // Sets the pointer that isViewLoaded() tests, so later shows return above. It has to run
    // before reloadPresets(), which puts its tiles into the grid.
    setUpCollection();
    reloadPresets();
}

void PresetsCollectionViewController::showEvent(QShowEvent* event)
{
    loadViewIfNeeded();
    QWidget::showEvent(event);
}

PresetCollectionViewItem* PresetsCollectionViewController::item(int row) const
{
    if (row < 0 || row >= static_cast<int>(items_.size())) return nullptr;
    return items_[static_cast<std::size_t>(row)].get();
}

void PresetsCollectionViewController::setUpCollection()
{
    auto* grid = new TrackableCollectionView(this);
    presetsCollectionView_ = grid;
    grid->setObjectName(QStringLiteral("presetsCollectionView"));
    grid->setAccessibleName(tr("Presets"));
    grid->setViewMode(QListView::IconMode);
    grid->setMovement(QListView::Static);
    grid->setResizeMode(QListView::Adjust);
    grid->setFlow(QListView::LeftToRight);
    grid->setWrapping(true);
    grid->setUniformItemSizes(true);
    grid->setSpacing(tileSpacing);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setFrameShape(QFrame::NoFrame);
    // No background of its own: the grid shows what it lies on.
    grid->viewport()->setAutoFillBackground(false);
    QPalette clear = grid->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    grid->setPalette(clear);
    grid->setModel(&model_);
    layout()->addWidget(grid);

    // Connected after setModel(), which gives the grid a new selection model; a connection made
    // earlier would not hear this one.
    connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) { didSelect(selected); });
    grid->trackingViewActionsHandler = [this](TrackableCollectionView&, TrackingViewAction action) {
        if (action == TrackingViewAction::exit) report(PresetsCollectionAction::outside, std::nullopt);
    };
}

void PresetsCollectionViewController::reloadPresets()
{
    shownPresets_ = presets;
    model_.clear();
    items_.clear();
    for (std::size_t index = 0; index < shownPresets_.size(); ++index) {
        const Preset& preset = shownPresets_[index];
        const QString name = QString::fromStdString(preset.name.value_or(std::string()));
        // The tile draws the name; as the cell's display text the grid would draw it a second
        // time under the tile. Assistive technology still reads it from the cell.
        auto* cell = new QStandardItem;
        cell->setData(name, Qt::AccessibleTextRole);
        // In a cell of 80 by 80 the tile lays out its image area as 76 by 57, and the name line
        // starts at y 61 with at most 19 pixels of height.
        cell->setSizeHint(QSize(tileSize, tileSize));
        cell->setEditable(false);
        model_.appendRow(cell);

        auto item = std::make_unique<PresetCollectionViewItem>(static_cast<int>(index));
        item->presetView->setName(name);
        item->actionsHandler = [this](PresetCollectionViewItem& tile, PresetViewAction action) { tileDidAct(tile, action); };
        // The grid takes ownership of the tile here, while items_ keeps the item. The tile's
        // handler holds the item's address, which stays valid as items_ grows because the vector
        // stores pointers, not the items themselves.
        presetsCollectionView_->setIndexWidget(model_.index(static_cast<int>(index), 0), item->loadView());
        items_.push_back(std::move(item));
    }
}

void PresetsCollectionViewController::tileDidAct(const PresetCollectionViewItem& item, PresetViewAction action)
{
    if (item.row < 0 || item.row >= static_cast<int>(shownPresets_.size())) return;
    const Preset& preset = shownPresets_[static_cast<std::size_t>(item.row)];
    report(action == PresetViewAction::enter ? PresetsCollectionAction::higlight : PresetsCollectionAction::unhilight,
           preset);
}

void PresetsCollectionViewController::didSelect(const QItemSelection& selected)
{
    // Clearing the selection below brings the signal back here with nothing newly selected, and
    // this check ends that second call. Choosing row 2 thus reports shownPresets_[2] once: the
    // first call carries its index, the second none.
    if (selected.indexes().isEmpty()) return;
    const int row = selected.indexes().first().row();
    if (row >= 0 && row < static_cast<int>(shownPresets_.size()))
        report(PresetsCollectionAction::select, shownPresets_[static_cast<std::size_t>(row)]);
    // No tile stays selected: the same tile can be chosen again.
    presetsCollectionView_->selectionModel()->clearSelection();
}

void PresetsCollectionViewController::report(PresetsCollectionAction action, const std::optional<Preset>& preset)
{
    if (actionsHandler) actionsHandler(*this, action, preset);
}

} // namespace corvane
