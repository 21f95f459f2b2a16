/*
 * Registers a process-wide Qt font substitution behind a once flag, so concurrent callers also
 * register it once.
 */
#include "CorvaneCore/snapshot/FontSubstitutions.h"

#include <QFont>

#include <mutex>

namespace corvane {

void installFontSubstitutions()
{
    static std::once_flag once;
    std::call_once(once, [] { QFont::insertSubstitution(QStringLiteral("Monaco"), QStringLiteral("DejaVu Sans Mono")); });
}

} // namespace corvane
