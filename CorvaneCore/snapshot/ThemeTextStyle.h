#pragma once

#include "CorvaneCore/model/theme/ThemeAttributes.h"
#include "platform/graphics/RgbaColor.h"

#include <QStringList>
#include <QTextCharFormat>

#include <optional>

namespace corvane {

// What a span's class names take from a theme: the colour of the last class that has one, and
// the font styles of all of them.
struct ThemeSpanStyle {
    std::optional<RgbaColor> color;
    bool bold = false;
    bool italic = false;
};

// Names that are no highlight class are skipped; "hljs" and the classes that the theme leaves
// out take the theme's default attributes.
ThemeSpanStyle themeSpanStyle(const ThemeAttributes& theme, const QStringList& classNames);

// The theme's font, bold and italic as asked: its font name, else the system font, at its size,
// else 13 points.
QFont themeFont(const ThemeAttributes& theme, bool bold, bool italic);

// The colour of text outside every span: the default attributes' colour, else black.
RgbaColor themeBaseColor(const ThemeAttributes& theme);

QTextCharFormat textFormat(const QFont& font, const RgbaColor& color);

} // namespace corvane
