#pragma once

#include <QCoreApplication>
#include <QLatin1String>
#include <QString>

namespace corvane {

// The text of a key of the application's main string table; the key itself when it has none.
inline QString localized(const char* key)
{
    return QCoreApplication::translate("Localizable", key);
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
