#pragma once

#include "platform/graphics/RgbaColor.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>

namespace corvane {

// A text with attributes, for the text generator: the font and colour of the whole string, and
// formats (font, foreground colour and the like) over ranges of it. Line feeds start new lines.
struct AttributedText {
    QString string;
    QFont font;
    RgbaColor color{0, 0, 0, 1};
    QList<QTextLayout::FormatRange> formats;
};

} // namespace corvane
