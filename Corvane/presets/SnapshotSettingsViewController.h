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
};

} // namespace corvane
