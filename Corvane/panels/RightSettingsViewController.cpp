#include "Corvane/panels/RightSettingsViewController.h"

#include "Corvane/panels/SnapshotSettingsViewController.h"

#include <QVBoxLayout>

namespace corvane {

RightSettingsViewController::RightSettingsViewController(QWidget* parent)
    : QWidget(parent), containerView_(new QWidget(this)), snapshotSettingsViewController_(new SnapshotSettingsViewController)
{
    setObjectName(QStringLiteral("RightSettingsViewController"));
    setAccessibleName(tr("Settings"));
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(containerView_);
    containerView_->setFixedWidth(sidebarWidth);
    // The sidebar is as wide as its panels whatever the window's width: its divider cannot widen it.
    setMaximumWidth(sidebarWidth);
    auto* pinned = new QVBoxLayout(containerView_);
    pinned->setContentsMargins(0, 0, 0, 0);
    pinned->addWidget(snapshotSettingsViewController_);
}

} // namespace corvane
