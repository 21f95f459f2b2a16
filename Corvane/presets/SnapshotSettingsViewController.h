#pragma once

// A stand-in for the snapshot settings view until the presets are built.

#include <QWidget>

namespace corvane {

class SnapshotSettingsViewController : public QWidget {
public:
    explicit SnapshotSettingsViewController(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("SnapshotSettingsViewController"));
    }

    // Rebuilds the settings panes for the current document's content type.
    virtual void reloadPanes() {}
};

} // namespace corvane
