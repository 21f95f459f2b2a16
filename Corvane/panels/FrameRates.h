#pragma once

#include <array>

namespace corvane {

// The frame rates an animated snapshot is offered, in frames per second, in the order shown.
inline constexpr std::array<int, 8> frameRates{5, 10, 15, 24, 25, 30, 60, 120};

} // namespace corvane
