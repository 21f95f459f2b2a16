/*
 * Sets up a look with its own id and default settings, and trims quote characters from script
 * texts.
 */
#include "Corvane/scripting/CRVSettings.h"

#include "Corvane/settings/SettingsObject.h"
#include "Corvane/settings/SnapshotSettings.h"
#include "commons/files/FileUtils.h"

namespace corvane {
namespace {

bool isQuoteCharacter(QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); }

} // namespace

QString withoutEnclosingQuotes(const QString& text)
{
    qsizetype first = 0;
    // One past the last character kept; a text of quotes alone ends with both bounds equal and
    // gives an empty text.
    qsizetype end = text.size();
    while (first < end && isQuoteCharacter(text[first])) ++first;
    while (end > first && isQuoteCharacter(text[end - 1])) --end;
    return text.mid(first, end - first);
}

CRVSettings::CRVSettings()
    : id(QString::fromStdString(wren::FileUtils::uuidString())), settingsObject_(std::make_unique<SettingsObject>())
{
    settingsObject_->update(SnapshotSettings::makeBuiltInDefault());
}

// Defined here because destroying the unique_ptr needs the complete SettingsObject, which the
// header only declares.
CRVSettings::~CRVSettings() = default;

} // namespace corvane
