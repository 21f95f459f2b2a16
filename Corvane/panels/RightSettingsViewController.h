#pragma once

// A stand-in for the settings sidebar until the settings panels are built: it only holds the
// snapshot settings view that the editor is given.

#include "Corvane/presets/SnapshotSettingsViewController.h"

#include <QVBoxLayout>
#include <QWidget>

namespace corvane {

class RightSettingsViewController : public QWidget {
public:
    explicit RightSettingsViewController(QWidget* parent = nullptr)
        : QWidget(parent), snapshotSettingsViewController_(new SnapshotSettingsViewController(this))
    {
        setObjectName(QStringLiteral("RightSettingsViewController"));
        setMinimumWidth(260);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::AlternateBase);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(snapshotSettingsViewController_);
    }

    SnapshotSettingsViewController* snapshotSettingsViewController() const { return snapshotSettingsViewController_; }

private:
    SnapshotSettingsViewController* snapshotSettingsViewController_;
};

} // namespace corvane
