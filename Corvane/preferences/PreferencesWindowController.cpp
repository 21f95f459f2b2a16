/*
 * Builds one toolbar item per pane and swaps the chosen pane's view into the window. A click, a
 * select() call and the initial setup all lead to setSelection, which takes out the old view, puts
 * in the new one, fits the height and sets the title. Views are only lent to the window, so a pane
 * keeps its view and the state of its controls while another is shown.
 */
#include "Corvane/preferences/PreferencesWindowController.h"

#include <QVBoxLayout>

#include <algorithm>

namespace corvane {

PreferencesWindowController::PreferencesWindowController(std::vector<std::unique_ptr<PreferencesPaneViewController>> panes)
    : window_(std::make_unique<PreferencesWindow>()), panes_(std::move(panes))
{
    setupToolbar();
}

// The shown view goes back to its pane, which deletes it.
PreferencesWindowController::~PreferencesWindowController()
{
    setSelection(std::nullopt);
}

void PreferencesWindowController::setupToolbar()
{
    if (toolbar_) {
        window_->removeToolBar(toolbar_);
        delete toolbar_;
    }
    // The items are children of their group and are deleted with it, so the vector of pointers to
    // them is cleared straight after.
    if (!toolbarItems_.empty()) delete toolbarItems_.front().toolbarItem->actionGroup();
    toolbarItems_.clear();
    if (panes_.empty()) return;

    auto* group = new QActionGroup(window_.get());
    group->setExclusive(true);
    for (const auto& pane : panes_) {
        // An action created with a QActionGroup as parent joins that group by itself, which makes
        // the items exclusive.
        auto* item = new QAction(pane->paneImage(), pane->paneTitle(), group);
        item->setObjectName(pane->paneIdentifier());
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, item] { preferenceToolbarItemSelected(item); });
        toolbarItems_.push_back({pane.get(), item});
    }

    toolbar_ = new QToolBar(window_.get());
    toolbar_->setObjectName(toolbarIdentifier);
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    // The main window's context menu offers this action; disabled, it cannot hide the toolbar.
    toolbar_->toggleViewAction()->setEnabled(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const QString& identifier : toolbarIdentifers())
        if (QAction* item = itemForItemIdentifier(identifier)) toolbar_->addAction(item);
    window_->addToolBar(Qt::TopToolBarArea, toolbar_);

    // setChecked does not emit triggered, so the pane has to be selected by a call of its own.
    toolbarItems_.front().toolbarItem->setChecked(true);
    select(toolbarItems_.front().toolbarItem);
}

void PreferencesWindowController::select(const QAction* toolbarItem)
{
    const auto entry = std::find_if(toolbarItems_.begin(), toolbarItems_.end(),
                                    [&](const PreferenceToolbarItem& item) { return item.toolbarItem == toolbarItem; });
    if (entry != toolbarItems_.end()) setSelection(*entry);
}

void PreferencesWindowController::select(const QString& itemIdentifier)
{
    const auto entry = std::find_if(toolbarItems_.begin(), toolbarItems_.end(), [&](const PreferenceToolbarItem& item) {
        return item.toolbarItem->objectName() == itemIdentifier;
    });
    if (entry == toolbarItems_.end()) return;
    entry->toolbarItem->setChecked(true);
    setSelection(*entry);
}

QStringList PreferencesWindowController::toolbarIdentifers()
{
    // Filled from toolbarItems_, so the items must exist first. A rebuild keeps the list, as
    // panes_ is filled only in the constructor.
    if (toolbarIdentifers_.isEmpty())
        for (const auto& entry : toolbarItems_) toolbarIdentifers_ << entry.toolbarItem->objectName();
    return toolbarIdentifers_;
}

QAction* PreferencesWindowController::itemForItemIdentifier(const QString& identifier) const
{
    // The first match wins, so panes need distinct identifiers for each to get its own button.
    const auto entry = std::find_if(toolbarItems_.begin(), toolbarItems_.end(), [&](const PreferenceToolbarItem& item) {
        return item.toolbarItem->objectName() == identifier;
    });
    return entry == toolbarItems_.end() ? nullptr : entry->toolbarItem;
}

void PreferencesWindowController::preferenceToolbarItemSelected(QAction* sender)
{
    select(sender);
}

void PreferencesWindowController::setSelection(std::optional<PreferenceToolbarItem> selection)
{
    selection_ = selection;
    QWidget* content = window_->contentView();
    // Direct children only: the controls inside a pane's view must stay in it. The list is a copy,
    // so reparenting does not disturb the loop.
    for (QWidget* child : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        window_->contentLayout()->removeWidget(child);
        child->hide();
        child->setParent(nullptr);
    }
    if (!selection_) return;
    QWidget* view = selection_->paneViewController->view();
    window_->contentLayout()->addWidget(view);
    // The view was hidden when it last left, and adding it to the layout does not undo that. It
    // must be shown before fitHeight, because layouts leave hidden widgets out of their size hint.
    view->show();
    fitHeight();
    window_->setWindowTitle(selection_->toolbarItem->text());
}

// The content takes the height its pane asks for, 300 when it asks for none; the window grows
// or shrinks below its top edge.
void PreferencesWindowController::fitHeight()
{
    window_->contentLayout()->activate();
    const int fitting = window_->contentLayout()->sizeHint().height();
    const int target = fitting > 0 ? fitting : defaultContentHeight;
    window_->layout()->activate();
    const int current = window_->contentView()->height();
    if (current == target) return;
    const QRect frame = window_->geometry();
    // Keeps the height outside the content, such as the toolbar's. With a frame of 360, content of
    // 300 and a target of 180, the new height is 360 - 300 + 180 = 240.
    window_->setGeometry(frame.x(), frame.y(), frame.width(), frame.height() - current + target);
}

} // namespace corvane
