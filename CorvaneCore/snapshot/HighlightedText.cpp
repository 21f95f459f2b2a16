/*
 * Finds a format by linear scan; a range includes its start but not its end.
 */
#include "CorvaneCore/snapshot/HighlightedText.h"

namespace corvane {

QTextCharFormat HighlightedText::formatAt(qsizetype position) const
{
    for (const auto& range : formats)
        if (position >= range.start && position < range.start + range.length) return range.format;
    return {};
}

} // namespace corvane
