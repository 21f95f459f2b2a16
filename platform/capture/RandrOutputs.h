#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace corvane {

// The RandR output id of the X11 output of that name (such as "DP-1") on the display the
// application is connected to; none without an X11 connection or such an output.
std::optional<std::uint32_t> randrOutputId(const QString& outputName);

} // namespace corvane
