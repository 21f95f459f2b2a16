#pragma once

#include <cstdint>
#include <optional>

class QScreen;

namespace corvane {

// The display id of a screen: on X11 the id of the RandR output that shows it; none without
// one (another platform, or a screen that no output names).
std::optional<std::uint32_t> displayID(const QScreen* screen);

} // namespace corvane
