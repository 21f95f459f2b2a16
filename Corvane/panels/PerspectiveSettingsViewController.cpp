/*
 * Pins the perspective pad into a view of fixed size: 200 less 10 on either side leaves the pad
 * 180 by 180.
 */
#include "Corvane/panels/PerspectiveSettingsViewController.h"

#include <QVBoxLayout>

namespace corvane {

PerspectiveSettingsViewController::PerspectiveSettingsViewController(QWidget* parent)
    : QWidget(parent), perspectiveSettingsView(new PerspectiveSettingsView)
{
    setFixedSize(sideLength, sideLength);
    auto* pinned = new QVBoxLayout(this);
    pinned->setContentsMargins(inset, inset, inset, inset);
    pinned->addWidget(perspectiveSettingsView);
}

} // namespace corvane
