#pragma once

// What a font draws with, told by fontconfig and by the glyphs' advances rather than by the name
// the font was asked under.

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <memory>

namespace corvane::testing {

// The family that Qt matched, without the foundry it adds when two foundries share a family.
inline QString drawnFamily(const QFont& font)
{
    QString family = QFontInfo(font).family();
    if (const auto foundry = family.indexOf(QStringLiteral(" [")); foundry > 0) family.truncate(foundry);
    return family;
}

// The PostScript names of the installed faces of the family and style that the font draws with.
inline QStringList drawnPostScriptNames(const QFont& font)
{
    const QByteArray family = drawnFamily(font).toUtf8();
    const QByteArray style = QFontInfo(font).styleName().toUtf8();
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), FcPatternDestroy);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    FcPatternAddString(pattern.get(), FC_STYLE, reinterpret_cast<const FcChar8*>(style.constData()));
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(FcObjectSetBuild(FC_POSTSCRIPT_NAME, nullptr),
                                                                        FcObjectSetDestroy);
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(FcFontList(nullptr, pattern.get(), objects.get()),
                                                                  FcFontSetDestroy);
    QStringList names;
    for (int index = 0; fonts && index < fonts->nfont; ++index) {
        FcChar8* name = nullptr;
        if (FcPatternGetString(fonts->fonts[index], FC_POSTSCRIPT_NAME, 0, &name) == FcResultMatch)
            names << QString::fromUtf8(reinterpret_cast<const char*>(name));
    }
    return names;
}

// Whether narrow, wide and blank glyphs take one advance, as code needs for its columns.
inline bool hasEqualAdvances(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const qreal advance = metrics.horizontalAdvance(QLatin1Char('M'));
    for (const QChar glyph : QStringLiteral("il .0W_{"))
        if (metrics.horizontalAdvance(glyph) != advance) return false;
    return advance > 0;
}

} // namespace corvane::testing
