#pragma once

#include "platform/graphics/RgbaColor.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>

#include <memory>

namespace corvane {

// A text with attributes, for the text generator: the font and colour of the whole string, and
// formats (font, foreground colour and the like) over ranges of it. Line feeds start new lines.
// The alignment places each line within the width of the widest one (left, centre or right).
struct AttributedText {
    QString string;
    QFont font;
    RgbaColor color{0, 0, 0, 1};
    QList<QTextLayout::FormatRange> formats;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// A text laid out without a width to wrap at: lines end only at line feeds, the first line at
// the top, each line placed by the text's alignment. The box is as wide as the widest line and
// as high as all lines; the layout draws into it from its top-left corner.
struct UnwrappedTextLayout {
    std::shared_ptr<QTextLayout> layout;
    double width = 0;
    double height = 0;
};

UnwrappedTextLayout layOutUnwrapped(const AttributedText& text);

} // namespace corvane
