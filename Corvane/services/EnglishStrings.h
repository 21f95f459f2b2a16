#pragma once

#include <QString>

namespace corvane {

// The English text of a string-table key that is a stored name rather than a text (a position,
// a shape, a background type, an effect kind), so that such names never show raw; the key itself
// when the table has no entry, as for keys that are already English texts.
QString englishText(const char* key);

} // namespace corvane
