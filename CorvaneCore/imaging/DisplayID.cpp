/*
 * Finds a screen's RandR output id by the screen's name; a null screen has none.
 */
#include "CorvaneCore/imaging/DisplayID.h"

#include "platform/capture/RandrOutputs.h"

#include <QScreen>

namespace corvane {

std::optional<std::uint32_t> displayID(const QScreen* screen)
{
    if (!screen) return std::nullopt;
    return randrOutputId(screen->name());
}

} // namespace corvane
