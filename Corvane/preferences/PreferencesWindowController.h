#pragma once

#include "Corvane/preferences/PreferencesPaneViewController.h"
#include "Corvane/preferences/PreferencesWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QToolBar>

#include <memory>
#include <optional>
#include <vector>

namespace corvane {

// Shows the preference panes one at a time in its window; a toolbar with one exclusive item per
// pane switches between them, and the window's height follows the pane shown, its top edge
// staying where it is. Made once and kept for the life of the application.
class PreferencesWindowController : public QObject {
    Q_OBJECT

public:
    // A pane with its toolbar item.
    struct PreferenceToolbarItem {
        PreferencesPaneViewController* paneViewController;
        QAction* toolbarItem;
        bool operator==(const PreferenceToolbarItem&) const = default;
    };

    static constexpr const char* toolbarIdentifier = "PreferencesWindowToolbar";
    // The content height of a pane that asks for none.
    static constexpr int defaultContentHeight = 300;

    explicit PreferencesWindowController(std::vector<std::unique_ptr<PreferencesPaneViewController>> panes);
    ~PreferencesWindowController() override;

    PreferencesWindow* window() const { return window_.get(); }
    const std::vector<std::unique_ptr<PreferencesPaneViewController>>& panes() const { return panes_; }
    QToolBar* toolbar() const { return toolbar_; }
    const std::vector<PreferenceToolbarItem>& toolbarItems() const { return toolbarItems_; }
    const std::optional<PreferenceToolbarItem>& selection() const { return selection_; }
    // Shows the entry's pane, even when it is the one already shown.
    void setSelection(std::optional<PreferenceToolbarItem> selection);

    // Builds the toolbar again from the panes and selects the first.
    void setupToolbar();
    // Nothing for an item or identifier of no pane.
    void select(const QAction* toolbarItem);
    void select(const QString& itemIdentifier);

    // The items' identifiers in pane order, fixed on first use.
    QStringList toolbarIdentifers();
    QAction* itemForItemIdentifier(const QString& identifier) const;

private:
    void preferenceToolbarItemSelected(QAction* sender);
    void fitHeight();

    std::unique_ptr<PreferencesWindow> window_;
    std::vector<std::unique_ptr<PreferencesPaneViewController>> panes_;
    QPointer<QToolBar> toolbar_;
    QStringList toolbarIdentifers_;
    std::vector<PreferenceToolbarItem> toolbarItems_;
    std::optional<PreferenceToolbarItem> selection_;
};

} // namespace corvane
