#pragma once

#include "Corvane/preferences/PreferencesPaneViewController.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>

namespace corvane {

class SoftwareUpdater;

// Automatic update checks and a check on request, on the application's updater.
class UpdatePreferences : public PreferencesPaneViewController {
    Q_OBJECT

public:
    static inline const QString automaticChecksKeyPath = QStringLiteral("updaterController.automaticallyChecksForUpdates");

    // `application` holds the updater in its "updaterController" property; the running
    // application when none is given.
    explicit UpdatePreferences(QObject* application = nullptr);

    QString paneIdentifier() const override { return QStringLiteral("UpdatePreference"); }
    QIcon paneImage() const override;
    QString paneTitle() const override { return tr("Update"); }

    // A check the user asked for; nothing before the updater exists.
    void checkNow();

    QCheckBox* checkUpdatesAutomaticallyCheckBox() const { return checkUpdatesAutomaticallyCheckBox_; }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    SoftwareUpdater* updater() const;
    Q_SLOT void observeUpdater();
    void showAutomaticChecks();

    QPointer<QObject> application_;
    QPointer<QCheckBox> checkUpdatesAutomaticallyCheckBox_;
    QPointer<QLabel> lastCheckLabel_;
    QMetaObject::Connection updaterConnection_;
};

} // namespace corvane
