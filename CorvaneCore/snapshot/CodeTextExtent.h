#pragma once

#include "commons/geometry/Geometry.h"

#include <QFont>
#include <QString>

namespace corvane {

// The natural size that CodeTextFrame gives the text in the font, estimated without highlighting
// or laying it out, in one pass over the text and without allocating: its lines (as CodeTextFrame
// breaks them) by the font's line height, and its widest line as the advances of its characters,
// tab stops every 28 units. Exact for a monospaced font over
// characters that the font has; characters the font lacks count at its narrowest advance, so that
// the estimate stays at or under what the layout gives. (0, 0) for an empty text.
wren::Size estimatedCodeTextSize(const QString& text, const QFont& font);

} // namespace corvane
