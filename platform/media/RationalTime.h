#pragma once

#include <compare>
#include <cstdint>
#include <limits>

namespace corvane {

// How a conversion to another time scale treats a value that falls between two units.
enum class RoundingMethod {
    halfAwayFromZero, // to the nearest unit; halves away from zero (the default)
    towardZero,
    awayFromZero,
    towardNegativeInfinity,
    towardPositiveInfinity,
};

// A media time as a whole number of units over a time scale (units per second). Besides the
// numeric times there are two states without a number: invalid (the result of a conversion
// that has no answer) and indefinite (a time not known yet).
//
// Arithmetic: an invalid operand gives an invalid result; otherwise an indefinite operand gives an
// indefinite result. A numeric result that does not fit 64 bits is invalid.
//
// Order: a total order in which numeric times compare by value, whatever their time scales (1/2
// equals 300/600), then every indefinite time, then every invalid time:
//   numeric < indefinite < invalid.
// Two indefinite times are equal, and so are two invalid times.
struct RationalTime {
    enum class State : std::uint8_t { numeric, invalid, indefinite };

    // The largest time scale a sum uses: the greatest that a 32-bit scale holds.
    static constexpr std::int32_t maxTimeScale = std::numeric_limits<std::int32_t>::max();

    std::int64_t value = 0;
    std::int32_t timeScale = 0;
    State state = State::invalid;

    constexpr RationalTime() = default;
    // A time scale of zero or less cannot carry a number: such a time is invalid.
    constexpr RationalTime(std::int64_t units, std::int32_t scale)
        : value(units), timeScale(scale), state(scale > 0 ? State::numeric : State::invalid)
    {
    }

    static constexpr RationalTime invalid() { return {}; }
    static constexpr RationalTime indefinite()
    {
        RationalTime time;
        time.state = State::indefinite;
        return time;
    }
    // 0 over 1.
    static constexpr RationalTime zero() { return {0, 1}; }
    // The nearest time of the given scale (halves away from zero); invalid for a scale of zero or
    // less, for NaN or infinite seconds and for a value beyond 64 bits.
    static RationalTime fromSeconds(double seconds, std::int32_t timeScale);

    constexpr bool isNumeric() const { return state == State::numeric; }
    constexpr bool isValid() const { return state != State::invalid; }
    constexpr bool isIndefinite() const { return state == State::indefinite; }

    // value ÷ timeScale; NaN for an invalid or indefinite time.
    constexpr double seconds() const
    {
        if (!isNumeric()) return std::numeric_limits<double>::quiet_NaN();
        return static_cast<double>(value) / static_cast<double>(timeScale);
    }

    // The same time over another scale, rounded as asked. Indefinite stays indefinite; an invalid
    // time, a scale of zero or less or a value beyond 64 bits gives invalid.
    RationalTime convertScale(std::int32_t newTimeScale, RoundingMethod method = RoundingMethod::halfAwayFromZero) const;

    std::weak_ordering operator<=>(const RationalTime& other) const;
    bool operator==(const RationalTime& other) const { return (*this <=> other) == 0; }
};

// Sums and differences over a common scale: the least common multiple of both scales when it
// fits 32 bits (exact), otherwise the larger of the two scales, the other operand rounded half
// away from zero to it.
RationalTime operator+(const RationalTime& lhs, const RationalTime& rhs);
RationalTime operator-(const RationalTime& lhs, const RationalTime& rhs);

} // namespace corvane
