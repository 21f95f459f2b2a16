#pragma once

#include "Corvane/preferences/PreferencesPaneViewController.h"
#include "Corvane/services/NotificationsObserver.h"

#include <QCheckBox>
#include <QPointer>

#include <memory>

namespace corvane {

class LoginItemsWatcher;

// Launch at login and showing dismissed tips again. The "LaunchAtStartup" preference follows the
// autostart entry, never the reverse: it is read from the entry when the pane loads and whenever
// the entry changes, from here or from outside.
class GeneralPreferences : public PreferencesPaneViewController {
    Q_OBJECT

public:
    GeneralPreferences();
    ~GeneralPreferences() override;

    QString paneIdentifier() const override { return QStringLiteral("GeneralPreference"); }
    QIcon paneImage() const override;
    QString paneTitle() const override { return tr("General"); }

    // Applies the stored "LaunchAtStartup" value to the autostart entry.
    void launchAtStartup();
    // Stores whether the autostart entry is enabled in "LaunchAtStartup".
    void updateLaunchAtStartupState();
    // Every tip is shown again.
    void resetAllAlerts();

    QCheckBox* launchAtStartupCheckBox() const { return launchAtStartupCheckBox_; }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    std::unique_ptr<LoginItemsWatcher> loginItemsWatcher_;
    DistributedNotificationsObserver distributedNotificationsObserver_;
    QPointer<QCheckBox> launchAtStartupCheckBox_;
};

} // namespace corvane
