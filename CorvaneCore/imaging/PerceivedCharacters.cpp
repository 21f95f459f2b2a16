/*
 * Cuts a text at its grapheme boundaries, so that a letter and its combining accent stay together.
 */
#include "CorvaneCore/imaging/PerceivedCharacters.h"

#include <QTextBoundaryFinder>

namespace corvane {

std::vector<QString> perceivedCharacters(const QString& text)
{
    std::vector<QString> characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // The finder answers -1 past the end, which stops the loop; an empty text gives an empty list.
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        characters.push_back(text.mid(start, end - start));
        start = end;
    }
    return characters;
}

} // namespace corvane
