#pragma once

#include "Corvane/services/Localized.h"
#include "CorvaneCore/model/coding/EnumText.h"
#include "CorvaneCore/model/movie/SubtitlesAttributes.h"
#include "CorvaneCore/model/snapshot/BackgroundAttributes.h"
#include "CorvaneCore/model/snapshot/HotKeyAttributes.h"
#include "CorvaneCore/model/values/Position.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace corvane {


// An enumeration stored by its raw texts and shown in pop-ups under localised titles: the title
// of a case is its raw text looked up in the string table, after a prefix for the key themes.
template <TextEnum E>
struct LocalizableEnum {
    static constexpr const char* titleKeyPrefix = "";

    static QStringList rawValues()
    {
        QStringList values;
        for (std::string_view text : EnumTexts<E>::texts) values.append(QString::fromUtf8(text.data(), text.size()));
        return values;
    }
    static QString title(const QString& rawValue) { return localized(QString::fromUtf8(titleKeyPrefix) + rawValue); }
};

template <>
struct LocalizableEnum<HotKeyAttributes::KeyTheme> {
    static constexpr const char* titleKeyPrefix = "keytheme_";

    static QStringList rawValues()
    {
        QStringList values;
        for (std::string_view text : EnumTexts<HotKeyAttributes::KeyTheme>::texts)
            values.append(QString::fromUtf8(text.data(), text.size()));
        return values;
    }
    static QString title(const QString& rawValue) { return localized(QString::fromUtf8(titleKeyPrefix) + rawValue); }
};

} // namespace corvane
