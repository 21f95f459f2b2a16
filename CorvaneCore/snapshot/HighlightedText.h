#pragma once

#include <QList>
#include <QString>
#include <QTextLayout>

namespace corvane {

// Highlighted code, ready for QTextLayout: the text and its formats. The formats follow each
// other without gaps or overlaps and cover the whole text; offsets and lengths count UTF-16 code
// units. Each format sets the foreground colour and the font (families, point size, weight and
// italic); a theme's point is one canvas unit.
struct HighlightedText {
    QString string;
    QList<QTextLayout::FormatRange> formats;

    // The format at a UTF-16 offset; an empty format outside the text.
    QTextCharFormat formatAt(qsizetype position) const;
};

} // namespace corvane
