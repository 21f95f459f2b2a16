#pragma once

// Angle conversions, each in the floating-point or integer type of its argument.

#include <cmath>
#include <concepts>
#include <numbers>

namespace corvane {

template <typename T>
concept AngleValue = std::floating_point<T> || std::integral<T>;

// An integer angle is converted through double and truncated back to its type.
template <AngleValue T>
constexpr T degreesToRadians(T x)
{
    if constexpr (std::integral<T>) return static_cast<T>(static_cast<double>(x) * std::numbers::pi / 180.0);
    else return x * std::numbers::pi_v<T> / 180;
}

template <AngleValue T>
constexpr T radiansToDegrees(T x)
{
    if constexpr (std::integral<T>) return static_cast<T>(static_cast<double>(x) * 180.0 / std::numbers::pi);
    else return x * 180 / std::numbers::pi_v<T>;
}

template <AngleValue T>
constexpr T gradiansToDegrees(T x)
{
    return static_cast<T>(x * 360 / 400);
}

template <AngleValue T>
constexpr T turnsToDegrees(T x)
{
    return static_cast<T>(x * 360);
}

// The angle in 0...360 (360 itself excluded): the truncating remainder, moved up by a turn when
// it is negative.
template <AngleValue T>
T normalizedDegrees(T x)
{
    T r;
    if constexpr (std::integral<T>) r = static_cast<T>(x % 360);
    else r = x - 360 * std::trunc(x / 360);
    return r < 0 ? static_cast<T>(r + 360) : r;
}

} // namespace corvane
