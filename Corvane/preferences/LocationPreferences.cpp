/*
 * Builds a one-row form for the Android SDK folder and ties its text field to the stored
 * preference. The field is made in loadView and filled in viewDidLoad, and from then on user edits
 * go straight to the preference.
 */
#include "Corvane/preferences/LocationPreferences.h"

#include "Corvane/services/Preference.h"

#include <QFormLayout>
#include <QLineEdit>

namespace corvane {

QIcon LocationPreferences::paneImage() const
{
    return paneIcon(QStringLiteral("prefs.location"));
}

QWidget* LocationPreferences::loadView()
{
    auto* view = new QWidget;
    QFormLayout* layout = makePaneFormLayout(*view);
    androidSdlLocationTextField_ = new QLineEdit(view);
    androidSdlLocationTextField_->setPlaceholderText(QStringLiteral("~/Android/Sdk"));
    layout->addRow(tr("Android SDK:"), androidSdlLocationTextField_);
    return view;
}

void LocationPreferences::viewDidLoad()
{
    androidSdlLocationTextField_->setText(Preferences::androidSDKLocation().value());
    // textEdited is not emitted by setText, so filling the field above does not write the value
    // back.
    connect(androidSdlLocationTextField_, &QLineEdit::textEdited, this, &LocationPreferences::controlTextDidChange);
}

// Stored as it is: whoever runs a tool from the folder quotes it.
void LocationPreferences::controlTextDidChange(const QString& text)
{
    Preferences::androidSDKLocation().setValue(text);
}

} // namespace corvane
