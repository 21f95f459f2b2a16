/*
 * Lays the sidebar's panes out in one scrolling column. Panes are kept in a map by id, and
 * applySnapshot rebuilds the column from that map, wrapping each pane in an item that is made when
 * first needed and reused afterwards. Adding and removing apply at once unless delayedApply is
 * set; then the caller has to apply the snapshot itself. A settings panel gets its item as the
 * delegate to call when its height changes, and the item passes the change on to the column.
 */
#include "Corvane/panels/SettingsCollectionView.h"

#include "Corvane/controls/SystemColors.h"
#include "Corvane/controls/WFScrollView.h"
#include "Corvane/controls/WheelScrollsUnfocusedControls.h"
#include "commons/logging/AppLogger.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace corvane {
namespace {

constexpr int firstSectionTop = 10;
constexpr int sectionBottom = 5;
constexpr int paneSpacing = 5;
constexpr int paneInset = 10;

} // namespace

SettingsCollectionViewItem::SettingsCollectionViewItem(QWidget* parent) : ColoredView(parent), layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(paneInset, 0, paneInset, 0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    backgroundColor = underPageBackgroundColor(QApplication::palette());
}

void SettingsCollectionViewItem::paintEvent(QPaintEvent* event)
{
    QPainter(this).fillRect(event->rect(), toQColor(backgroundColor));
}

void SettingsCollectionViewItem::setPaneView(QWidget* pane)
{
    if (paneView_ && paneView_ != pane) {
        // Still held by the item, hidden: a pane is never left without an owner.
        layout_->removeWidget(paneView_);
        paneView_->hide();
    }
    paneView_ = pane;
    if (!pane) return;
    layout_->addWidget(pane);
    pane->show();
    // Only a settings panel takes a delegate; any other widget is hosted without one.
    if (auto* panel = qobject_cast<SettingsBaseView*>(pane)) panel->setInvalidateLayoutDelegate(this);
}

// The item's cached size is dropped before the column's, because the column takes its heights from
// its items. adjustSize then resizes the column at once instead of at a later layout pass.
void SettingsCollectionViewItem::invalidateLayout()
{
    layout_->invalidate();
    updateGeometry();
    if (QWidget* column = parentWidget(); column && column->layout()) {
        column->layout()->invalidate();
        column->adjustSize();
    }
}

SettingsCollectionView::SettingsCollectionView(QWidget* parent)
    : QWidget(parent), scrollView_(new WFScrollView(this)), column_(new QWidget), columnLayout_(new QVBoxLayout(column_))
{
    columnLayout_->setContentsMargins(0, 0, 0, 0);
    columnLayout_->setSpacing(0);
    // Holds the column to its layout's minimum and maximum size, so that a small viewport scrolls
    // the panes instead of squeezing them.
    columnLayout_->setSizeConstraint(QLayout::SetMinAndMaxSize);
    scrollView_->setWidget(column_);
    scrollView_->setWidgetResizable(true);
    scrollView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollView_->setFrameShape(QFrame::NoFrame);
    // Scrolling the column never changes a setting that passes under the pointer.
    new WheelScrollsUnfocusedControls(*scrollView_);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(scrollView_);
    setBackgroundColor(clearColor);
}

void SettingsCollectionView::setBackgroundColor(const RgbaColor& color)
{
    backgroundColor_ = color;
    // The column and the scroll view's viewport paint this colour and nothing else behind the panes.
    for (QWidget* layer : {static_cast<QWidget*>(scrollView_), scrollView_->viewport(), column_}) {
        QPalette colors = layer->palette();
        colors.setColor(layer->backgroundRole(), toQColor(color));
        layer->setPalette(colors);
        // A clear colour turns the fill off, so that what lies behind the sidebar shows through.
        layer->setAutoFillBackground(color != clearColor);
    }
    update();
}

void SettingsCollectionView::addPanes(const std::vector<SettingsPaneData>& panes)
{
    // A pane with an id already listed replaces the earlier one. The map sorts by id, so section
    // 10 with pane 3 is kept as 100003 and follows 100001 whatever the order of the calls.
    for (const SettingsPaneData& pane : panes) settingsPanes_[pane.id()] = pane;
    if (!delayedApply) applySnapshot();
}

void SettingsCollectionView::removeAllPanes()
{
    settingsPanes_.clear();
    if (!delayedApply) applySnapshot();
}

SettingsCollectionViewItem* SettingsCollectionView::itemFor(QWidget* pane)
{
    // The lookup inserts a null entry for a pane not seen before, which is filled below. A pane
    // that is removed and added again gets the same item back.
    auto& item = items_[pane];
    if (!item) {
        item = new SettingsCollectionViewItem(column_);
        item->setPaneView(pane);
    }
    return item;
}

void SettingsCollectionView::applySnapshot()
{
    while (QLayoutItem* entry = columnLayout_->takeAt(0)) delete entry;
    // Deleting the layout entries above leaves the widgets alive, as they are children of the
    // column. They are all hidden here, and the loop below shows those still listed.
    for (auto& [pane, item] : items_) item->hide();
    shownKeys_.clear();
    columnLayout_->addSpacing(firstSectionTop);
    std::int64_t section = -1;
    for (const auto& [key, pane] : settingsPanes_) {
        // A pane deleted by its owner while listed is left out, and said so.
        if (!pane.view) {
            wren::AppLogger::error("pane " + std::to_string(key) + " not found");
            continue;
        }
        // The gap goes in front of a pane and depends on the one shown before it: 2 after 0 stays
        // in section 0 and gets paneSpacing, while 400000 after 2 opens section 40 and gets
        // sectionBottom. A skipped pane adds no gap.
        if (!shownKeys_.empty()) columnLayout_->addSpacing(pane.sectionIndexIdentifer.rawValue != section ? sectionBottom : paneSpacing);
        section = pane.sectionIndexIdentifer.rawValue;
        SettingsCollectionViewItem* item = itemFor(pane.view);
        columnLayout_->addWidget(item);
        item->show();
        shownKeys_.push_back(key);
    }
    if (!shownKeys_.empty()) columnLayout_->addSpacing(sectionBottom);
    // Takes up the spare height, so that a short column stays at the top.
    columnLayout_->addStretch(1);
    columnLayout_->invalidate();
    emit snapshotApplied();
}

QSize SettingsCollectionView::itemSize(std::int64_t key) const
{
    const auto found = settingsPanes_.find(key);
    if (found == settingsPanes_.end() || !found->second.view) {
        wren::AppLogger::error("pane " + std::to_string(key) + " not found");
        return {0, 0};
    }
    const QWidget& pane = *found->second.view;
    return {scrollView_->viewport()->width(), std::max(pane.sizeHint().height(), pane.minimumHeight())};
}

} // namespace corvane
