#pragma once

#include <QWidget>

namespace corvane {

class SnapshotSettingsViewController;

// The main window's settings sidebar: the panels of the shown document at a fixed width of 272.
class RightSettingsViewController : public QWidget {
    Q_OBJECT

public:
    static constexpr int sidebarWidth = 272;

    explicit RightSettingsViewController(QWidget* parent = nullptr);

    QWidget* containerView() const { return containerView_; }
    SnapshotSettingsViewController* snapshotSettingsViewController() const { return snapshotSettingsViewController_; }

private:
    QWidget* containerView_;
    SnapshotSettingsViewController* snapshotSettingsViewController_;
};

} // namespace corvane
