/*
 * Keeps the login checkbox, the stored preference and the autostart entry in agreement. A click
 * stores the wish, applies it to the entry, then reads the entry back; a change from outside
 * arrives as a notification and takes only that last step.
 */
#include "Corvane/preferences/GeneralPreferences.h"

#include "Corvane/preferences/LaunchAtLogin.h"
#include "Corvane/services/NotificationNames.h"
#include "Corvane/services/Preference.h"
#include "Corvane/services/TipsAlert.h"
#include "commons/logging/AppLogger.h"
#include "platform/system/DefaultsStore.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

// Both are defined here because the header only declares LoginItemsWatcher, and destroying the
// unique_ptr needs its full type.
GeneralPreferences::GeneralPreferences() = default;
GeneralPreferences::~GeneralPreferences() = default;

QIcon GeneralPreferences::paneImage() const
{
    return paneIcon(QStringLiteral("prefs.general"));
}

void GeneralPreferences::launchAtStartup()
{
    setAutoLaunch(DefaultsStore::standard().boolValue(rawValue(PreferenceKey::launchAtStartup)));
}

void GeneralPreferences::updateLaunchAtStartupState()
{
    Preferences::launchAtStartup().setValue(isAutoLaunchEnabled());
    if (launchAtStartupCheckBox_) {
        // Without the blocker, setChecked would emit toggled, whose handler writes the entry again
        // and calls back into this method.
        const QSignalBlocker quiet(launchAtStartupCheckBox_.data());
        launchAtStartupCheckBox_->setChecked(Preferences::launchAtStartup().value());
    }
}

void GeneralPreferences::resetAllAlerts()
{
    if (const auto removed = DefaultsStore::standard().removeObject(TipsAlert::defaultsKey); !removed)
        wren::AppLogger::error(removed.error(), "resetAllAlerts(_:)", __LINE__);
}

QWidget* GeneralPreferences::loadView()
{
    auto* view = new QWidget;
    QVBoxLayout* layout = makePaneLayout(*view);
    launchAtStartupCheckBox_ = new QCheckBox(tr("Open Corvane at login"), view);
    connect(launchAtStartupCheckBox_, &QCheckBox::toggled, this, [this](bool checked) {
        // The order matters: launchAtStartup reads the value stored here, and the update then
        // reads the real entry. If no entry exists and writing it fails, the preference returns to
        // false and the box is cleared.
        Preferences::launchAtStartup().setValue(checked);
        launchAtStartup();
        updateLaunchAtStartupState();
    });
    layout->addWidget(launchAtStartupCheckBox_);
    QPushButton* resetTips = makePaneButton(tr("Show All Tips Again"), *view);
    connect(resetTips, &QPushButton::clicked, this, &GeneralPreferences::resetAllAlerts);
    layout->addWidget(resetTips, 0, Qt::AlignLeft);
    layout->addStretch();
    return view;
}

void GeneralPreferences::viewDidLoad()
{
    updateLaunchAtStartupState();
    loginItemsWatcher_ = std::make_unique<LoginItemsWatcher>();
    // The callback checks this pointer, so a notification delivered after the pane is destroyed
    // does nothing.
    QPointer<GeneralPreferences> pane(this);
    distributedNotificationsObserver_.observe(std::string(NotificationName::loginItemsListDidChnage),
                                              [pane](const wren::Notification&) {
                                                  if (pane) pane->updateLaunchAtStartupState();
                                              });
}

} // namespace corvane
