#pragma once

#include "Corvane/panels/SettingsCollectionView.h"

#include <QWidget>

namespace corvane {

// The base of the sidebar's controller: it lays the collection out the first time it is shown
// (or asked to), then lets a subclass make its panes in createPanes().
class SettingsCollectionViewController : public QWidget {
    Q_OBJECT

public:
    explicit SettingsCollectionViewController(QWidget* parent = nullptr);

    SettingsCollectionView* settingsCollectionView() const { return settingsCollectionView_; }
    bool isViewLoaded() const { return settingsCollectionView_ != nullptr; }
    // Loads the collection and makes the panes, once.
    void loadViewIfNeeded();

protected:
    virtual void loadCollectionView();
    virtual void createPanes() {}
    virtual void viewDidLoad();
    void showEvent(QShowEvent* event) override;

private:
    SettingsCollectionView* settingsCollectionView_ = nullptr;
};

} // namespace corvane
