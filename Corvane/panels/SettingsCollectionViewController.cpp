/*
 * Puts off building the sidebar until it is first shown or loadViewIfNeeded is called. The
 * collection view is made before createPanes runs, and its pointer doubles as the loaded mark, so
 * showing the sidebar again builds nothing.
 */
#include "Corvane/panels/SettingsCollectionViewController.h"

#include <QVBoxLayout>

namespace corvane {

SettingsCollectionViewController::SettingsCollectionViewController(QWidget* parent) : QWidget(parent)
{
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
}

void SettingsCollectionViewController::loadViewIfNeeded()
{
    if (!isViewLoaded()) viewDidLoad();
}

void SettingsCollectionViewController::viewDidLoad()
{
    loadCollectionView();
    createPanes();
}

void SettingsCollectionViewController::loadCollectionView()
{
    settingsCollectionView_ = new SettingsCollectionView(this);
    layout()->addWidget(settingsCollectionView_);
}

void SettingsCollectionViewController::showEvent(QShowEvent* event)
{
    loadViewIfNeeded();
    QWidget::showEvent(event);
}

} // namespace corvane
