#pragma once

#include "Corvane/settings/SettingsObject.h"

#include <QMetaProperty>
#include <QStringList>
#include <QVariantMap>

namespace corvane::testing {

// The settings' values under the keys; every property of the settings without keys. Two readings
// compare equal when no key changed.
inline QVariantMap settingsValues(const SettingsObject& settings, const QStringList& keys = {})
{
    QVariantMap values;
    if (!keys.isEmpty()) {
        for (const QString& key : keys) values.insert(key, settings.property(key.toUtf8().constData()));
        return values;
    }
    const QMetaObject& meta = *settings.metaObject();
    for (int index = meta.propertyOffset(); index < meta.propertyCount(); ++index)
        values.insert(QString::fromLatin1(meta.property(index).name()), meta.property(index).read(&settings));
    return values;
}

} // namespace corvane::testing
