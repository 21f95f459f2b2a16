/*
 * Turns a theme and the highlight.js class names of a span into Qt text formatting. themeSpanStyle
 * folds the theme's entries for the classes into one colour and two flags, which have the form
 * that themeFont and textFormat take to build the font and the character format. themeBaseColor
 * gives the theme's default text colour.
 */
#include "CorvaneCore/snapshot/ThemeTextStyle.h"

#include "CorvaneCore/imaging/UserInterfaceFont.h"
#include "platform/graphics/NamedFont.h"

#include <QColor>

#include <array>
#include <cstddef>

namespace corvane {
namespace {

using ThemeEntry = std::optional<ThemeAttributes::Attribute> ThemeAttributes::*;

// The theme's per-class entries, indexed by HLJSClassName case minus one.
constexpr std::array<ThemeEntry, 28> classEntries{
    &ThemeAttributes::comment,       &ThemeAttributes::quote,         &ThemeAttributes::variable,
    &ThemeAttributes::templateVariable, &ThemeAttributes::tag,        &ThemeAttributes::name,
    &ThemeAttributes::selectorId,    &ThemeAttributes::selectorClass, &ThemeAttributes::regexp,
    &ThemeAttributes::deletion,      &ThemeAttributes::number,        &ThemeAttributes::builtIn,
    &ThemeAttributes::literal,       &ThemeAttributes::type,          &ThemeAttributes::params,
    &ThemeAttributes::meta,          &ThemeAttributes::link,          &ThemeAttributes::attribute,
    &ThemeAttributes::string,        &ThemeAttributes::symbol,        &ThemeAttributes::bullet,
    &ThemeAttributes::addition,      &ThemeAttributes::title,         &ThemeAttributes::section,
    &ThemeAttributes::keyword,       &ThemeAttributes::selectorTag,   &ThemeAttributes::emphasis,
    &ThemeAttributes::strong,
};
// Only the counts are compared: reordering the enumeration alone would still compile and pair
// classes with the wrong entries.
static_assert(classEntries.size() + 1 == EnumTexts<HLJSClassName>::texts.size());

// The result refers into the theme, which must outlive it.
const ThemeAttributes::Attribute& entryFor(const ThemeAttributes& theme, HLJSClassName className)
{
    const auto index = static_cast<std::size_t>(className);
    // Case 0 has no row in the table and reads the default attributes; case 1 reads row 0, the
    // comment entry.
    if (index == 0) return theme.defaultAttributes;
    const auto& entry = theme.*classEntries[index - 1];
    // A class the theme leaves unset takes the default attributes, colour included.
    return entry ? *entry : theme.defaultAttributes;
}

} // namespace

ThemeSpanStyle themeSpanStyle(const ThemeAttributes& theme, const QStringList& classNames)
{
    ThemeSpanStyle style;
    // Order matters for colour only: the last class whose entry has one wins, while bold and
    // italic add up and are never cleared by a later class.
    for (const auto& name : classNames) {
        const auto className = fromText<HLJSClassName>(name.toStdString());
        if (!className) continue;
        const auto& entry = entryFor(theme, *className);
        if (entry.color) style.color = entry.color->rgba;
        for (const auto& attribute : entry.textAttributes) {
            style.bold = style.bold || attribute == ThemeAttributes::TextAttribute::bold();
            style.italic = style.italic || attribute == ThemeAttributes::TextAttribute::italic();
        }
    }
    return style;
}

QFont themeFont(const ThemeAttributes& theme, bool bold, bool italic)
{
    // Sizes are in canvas units, one pixel each. Qt refuses sizes of zero or less; such a size
    // is taken as the font system's default of 12.
    const double size = theme.fontSize.value_or(13.0) > 0 ? theme.fontSize.value_or(13.0) : 12.0;
    // An absent size gives 13, while 0 or -4 gives 12.
    QFont font = theme.fontName ? namedFont(QString::fromStdString(*theme.fontName)) : userInterfaceFont(size);
    // A named font is made without the size, so it is set here for both kinds.
    setFontPixelSize(font, size);
    // A face named by its PostScript name may be bold or italic itself; the span only adds to it.
    if (bold) font.setBold(true);
    if (italic) font.setItalic(true);
    return font;
}

RgbaColor themeBaseColor(const ThemeAttributes& theme)
{
    return theme.defaultAttributes.color ? theme.defaultAttributes.color->rgba : Color::hex("#000000").rgba;
}

QTextCharFormat textFormat(const QFont& font, const RgbaColor& color)
{
    QTextCharFormat format;
    format.setFont(font);
    // fromRgbF takes fractions where 1.0 is full, not values up to 255.
    format.setForeground(QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                                          static_cast<float>(color.blue), static_cast<float>(color.alpha)));
    return format;
}

} // namespace corvane
