/*
 * Ties a check box and a button to an updater that is looked up through an application property at
 * each use, so it may appear or be replaced while the pane exists. The check box writes the
 * setting through a value binding, and showAutomaticChecks brings the updater's state back to the
 * box. observeUpdater follows the current updater.
 */
#include "Corvane/preferences/UpdatePreferences.h"

#include "Corvane/controls/ValueBinding.h"
#include "Corvane/services/ErrorPresenter.h"
#include "Corvane/services/SoftwareUpdater.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {
namespace {

const QString valueBinding = QStringLiteral("value");

} // namespace

UpdatePreferences::UpdatePreferences(QObject* application)
    : application_(application ? application : QCoreApplication::instance())
{
}

QIcon UpdatePreferences::paneImage() const
{
    return paneIcon(QStringLiteral("prefs.update"));
}

SoftwareUpdater* UpdatePreferences::updater() const
{
    // Also null when the property is unset or holds another type.
    return application_ ? application_->property("updaterController").value<SoftwareUpdater*>() : nullptr;
}

void UpdatePreferences::checkNow()
{
    SoftwareUpdater* current = updater();
    if (!current) return;
    if (const auto checked = current->checkForUpdates(); !checked) presentError(checked.error());
}

QWidget* UpdatePreferences::loadView()
{
    auto* view = new QWidget;
    QVBoxLayout* layout = makePaneLayout(*view);
    checkUpdatesAutomaticallyCheckBox_ = new QCheckBox(tr("Check for updates automatically"), view);
    layout->addWidget(checkUpdatesAutomaticallyCheckBox_);
    QPushButton* checkNowButton = makePaneButton(tr("Check Now"), *view);
    connect(checkNowButton, &QPushButton::clicked, this, &UpdatePreferences::checkNow);
    layout->addWidget(checkNowButton, 0, Qt::AlignLeft);
    lastCheckLabel_ = new QLabel(view);
    layout->addWidget(lastCheckLabel_);
    layout->addStretch();
    return view;
}

// The check box shows the updater's setting and writes it through its binding.
void UpdatePreferences::viewDidLoad()
{
    if (!application_) return;
    bindValue(*checkUpdatesAutomaticallyCheckBox_, valueBinding, *application_, automaticChecksKeyPath);
    connect(checkUpdatesAutomaticallyCheckBox_, &QCheckBox::toggled, this,
            [this](bool checked) { propagateValue(*checkUpdatesAutomaticallyCheckBox_, checked, valueBinding); });
    // The application is known only as a QObject, so the signal is found by its text signature.
    // The string form of connect also needs observeUpdater to be declared a slot.
    if (application_->metaObject()->indexOfSignal("updaterControllerChanged()") >= 0)
        connect(application_, SIGNAL(updaterControllerChanged()), this, SLOT(observeUpdater()));
    // An updater that already exists announces nothing, so its state is fetched here.
    observeUpdater();
}

void UpdatePreferences::observeUpdater()
{
    // Keeps a replaced updater from still driving the check box. On the first call the connection
    // is empty and this does nothing.
    disconnect(updaterConnection_);
    if (SoftwareUpdater* current = updater())
        updaterConnection_ = connect(current, &SoftwareUpdater::automaticallyChecksForUpdatesChanged, this,
                                     &UpdatePreferences::showAutomaticChecks);
    showAutomaticChecks();
}

void UpdatePreferences::showAutomaticChecks()
{
    SoftwareUpdater* current = updater();
    // setChecked would emit toggled, and the handler from viewDidLoad would write the value just
    // read back through the binding.
    const QSignalBlocker quiet(checkUpdatesAutomaticallyCheckBox_.data());
    checkUpdatesAutomaticallyCheckBox_->setEnabled(current != nullptr);
    // Without an updater the box is both disabled and unchecked.
    checkUpdatesAutomaticallyCheckBox_->setChecked(current && current->automaticallyChecksForUpdates());
}

} // namespace corvane
