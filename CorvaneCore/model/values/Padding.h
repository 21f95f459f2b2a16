#pragma once

#include "CorvaneCore/model/coding/ValueCoding.h"

namespace corvane {

// Four insets. A plain number where a padding is expected is that inset on all four sides.
struct Padding {
    double top = 0;
    double leading = 0;
    double bottom = 0;
    double trailing = 0;

    constexpr Padding() = default;
    constexpr Padding(double all) : top(all), leading(all), bottom(all), trailing(all) {} // NOLINT(google-explicit-constructor)
    constexpr Padding(double topInset, double leadingInset, double bottomInset, double trailingInset)
        : top(topInset), leading(leadingInset), bottom(bottomInset), trailing(trailingInset)
    {
    }

    static const Padding& zero();

    constexpr double horizontal() const { return leading + trailing; }
    constexpr double vertical() const { return top + bottom; }

    // Floating-point equality of all four insets: a NaN inset is never equal.
    bool operator==(const Padding&) const = default;
};

// Each key is optional (0); encoding writes all four.
DecodeStatus decodeValue(const Json& json, Padding& value);
Encoded encodeValue(const Padding& value);

} // namespace corvane
