#pragma once

#include "Corvane/controls/ValueBinding.h"
#include "Corvane/panels/LocalizableEnum.h"

#include <QVariant>

namespace corvane {

// What a bound control shows in place of the stored value. None fails: a value of another kind
// gives the fallback named with each.

// A number as decimal text (a fraction cut toward zero); anything else "0". Back: a decimal
// integer text with an optional sign; anything else, or out of the 64-bit range, 0.
ValueTransformer IntToStringValueTransformer();
// A number cut to its integer part toward zero, both ways; anything else 0.
ValueTransformer TruncatedIntValueTransformer();

// A raw text of the enumeration to its localised title and back; no value for anything else.
// When two cases share a title, back gives the earlier case.
template <TextEnum E>
ValueTransformer LocalizedEnumTransformer()
{
    ValueTransformer transformer;
    transformer.transformedValue = [](const QVariant& value) -> QVariant {
        if (value.typeId() != QMetaType::QString) return {};
        const QString raw = value.toString();
        if (!LocalizableEnum<E>::rawValues().contains(raw)) return {};
        return LocalizableEnum<E>::title(raw);
    };
    transformer.reverseTransformedValue = [](const QVariant& value) -> QVariant {
        if (value.typeId() != QMetaType::QString) return {};
        for (const QString& raw : LocalizableEnum<E>::rawValues())
            if (LocalizableEnum<E>::title(raw) == value.toString()) return raw;
        return {};
    };
    return transformer;
}

inline ValueTransformer BackgroundTypeTransformer() { return LocalizedEnumTransformer<BackgroundAttributes::BackgroundType>(); }
inline ValueTransformer DynamicTypeTransformer() { return LocalizedEnumTransformer<DynamicAttributes::DynamicType>(); }
inline ValueTransformer PositionTransformer() { return LocalizedEnumTransformer<Position>(); }
inline ValueTransformer KeyThemeTransformer() { return LocalizedEnumTransformer<HotKeyAttributes::KeyTheme>(); }
inline ValueTransformer SubtitlesBackgroundTypeTransformer()
{
    return LocalizedEnumTransformer<SubtitlesAttributes::BackgroundType>();
}

} // namespace corvane
