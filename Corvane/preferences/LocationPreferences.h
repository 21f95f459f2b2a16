/*
 * Describes one pane to the preferences window: identifier, image and title feed its toolbar item,
 * and the protected overrides build and fill its view.
 */
#pragma once

#include "Corvane/preferences/PreferencesPaneViewController.h"

#include <QLineEdit>
#include <QPointer>

namespace corvane {

// The Android SDK folder, stored in "AndroidSDKLocation" as typed, on every edit.
class LocationPreferences : public PreferencesPaneViewController {
    Q_OBJECT

public:
    QString paneIdentifier() const override { return QStringLiteral("LocationPreference"); }
    QIcon paneImage() const override;
    QString paneTitle() const override { return tr("Location"); }

    // Null until the view is first loaded, and again once the view owning the field is deleted.
    QLineEdit* androidSdlLocationTextField() const { return androidSdlLocationTextField_; }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    void controlTextDidChange(const QString& text);

    QPointer<QLineEdit> androidSdlLocationTextField_;
};

} // namespace corvane
