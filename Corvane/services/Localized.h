#pragma once

#include "Corvane/services/EnglishStrings.h"

#include <QCoreApplication>
#include <QLatin1String>
#include <QString>

namespace corvane {

// The text of a key of the application's main string table. Without a translation, a key that
// names a stored value has its English text, and any other key is its own text.
inline QString localized(const char* key)
{
    const QString text = QCoreApplication::translate("Localizable", key);
    return text == QLatin1String(key) ? englishText(key) : text;
}
inline QString localized(const QString& key)
{
    return localized(key.toUtf8().constData());
}
// For keys that are names rather than texts: the English text where the key has no translation.
inline QString localizedOr(const char* key, const char* english)
{
    const QString text = localized(key);
    return text == QLatin1String(key) ? localized(english) : text;
}

} // namespace corvane
