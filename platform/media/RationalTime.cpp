/*
 * Calculates with media times in 128-bit whole numbers, so that products and sums cannot overflow
 * on the way and rounding happens only where a time changes scale. Sums bring both operands to one
 * scale through convertScale(), and each wide result returns to 64 bits through fromWide(), which
 * turns one that does not fit into an invalid time. Comparison needs no common scale and never
 * rounds.
 */
#include "platform/media/RationalTime.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace corvane {
namespace {

// A 64-bit value times a 32-bit scale needs at most 95 bits, which leaves room for the doubling in
// divideRounding().
__extension__ typedef __int128 Wide;

constexpr Wide lowest64 = std::numeric_limits<std::int64_t>::min();
constexpr Wide highest64 = std::numeric_limits<std::int64_t>::max();

// numerator ÷ denominator (denominator > 0) as a whole number, rounded as asked.
Wide divideRounding(Wide numerator, Wide denominator, RoundingMethod method)
{
    const Wide quotient = numerator / denominator; // toward zero
    const Wide remainder = numerator % denominator; // the sign of the numerator
    if (remainder == 0) return quotient;
    const Wide awayStep = numerator < 0 ? -1 : 1;
    switch (method) {
    case RoundingMethod::halfAwayFromZero: {
        // The doubled remainder is compared with the denominator to find halves without fractions:
        // -7 ÷ 2 gives quotient -3 and remainder -1, and 2 >= 2 steps on to -4.
        const Wide twice = 2 * (remainder < 0 ? -remainder : remainder);
        return twice >= denominator ? quotient + awayStep : quotient;
    }
    case RoundingMethod::towardZero: return quotient;
    case RoundingMethod::awayFromZero: return quotient + awayStep;
    // The quotient is already cut toward zero, so only a negative one has to step down: -7 ÷ 2
    // goes from -3 to -4, while 7 ÷ 2 stays 3.
    case RoundingMethod::towardNegativeInfinity: return numerator < 0 ? quotient - 1 : quotient;
    case RoundingMethod::towardPositiveInfinity: return numerator > 0 ? quotient + 1 : quotient;
    }
    return quotient;
}

RationalTime fromWide(Wide units, std::int32_t timeScale)
{
    if (units < lowest64 || units > highest64) return RationalTime::invalid();
    return {static_cast<std::int64_t>(units), timeScale};
}

// The scale both operands of a sum are brought to.
std::int32_t commonTimeScale(std::int32_t a, std::int32_t b)
{
    if (a == b) return a;
    // Two positive 32-bit scales have a multiple below 2^62, so 64 bits hold it. Scales 600 and
    // 44100 meet at 88200, where both convert exactly.
    const std::int64_t multiple = std::lcm<std::int64_t>(a, b);
    return multiple <= RationalTime::maxTimeScale ? static_cast<std::int32_t>(multiple) : std::max(a, b);
}

// lhs + sign × rhs.
RationalTime combine(const RationalTime& lhs, const RationalTime& rhs, int sign)
{
    if (!lhs.isValid() || !rhs.isValid()) return RationalTime::invalid();
    // Tested after validity, so an invalid operand wins over an indefinite one.
    if (lhs.isIndefinite() || rhs.isIndefinite()) return RationalTime::indefinite();
    const std::int32_t scale = commonTimeScale(lhs.timeScale, rhs.timeScale);
    const RationalTime a = lhs.convertScale(scale);
    const RationalTime b = rhs.convertScale(scale);
    // Moving to a finer scale multiplies the value, which may then no longer fit 64 bits.
    if (!a.isNumeric() || !b.isNumeric()) return RationalTime::invalid();
    // 1/2 + 1/3 becomes 3/6 + 2/6, so 5 over 6; the result is not reduced.
    return fromWide(Wide(a.value) + sign * Wide(b.value), scale);
}

// The ranks are spelled out because the enum declares invalid before indefinite, the reverse of
// their order in time.
int orderRank(RationalTime::State state)
{
    switch (state) {
    case RationalTime::State::numeric: return 0;
    case RationalTime::State::indefinite: return 1;
    case RationalTime::State::invalid: return 2;
    }
    return 2;
}

} // namespace

RationalTime RationalTime::fromSeconds(double seconds, std::int32_t timeScale)
{
    if (timeScale <= 0 || !std::isfinite(seconds)) return invalid();
    const double units = std::round(seconds * timeScale); // halves away from zero
    constexpr double limit = 9223372036854775808.0;      // 2^63
    // A double holds 2^63 exactly but not the largest 64-bit integer, so the upper bound is
    // excluded while -2^63 itself is let through. The product can also overflow to infinity
    // although the seconds were finite.
    if (!std::isfinite(units) || units < -limit || units >= limit) return invalid();
    return {static_cast<std::int64_t>(units), timeScale};
}

RationalTime RationalTime::convertScale(std::int32_t newTimeScale, RoundingMethod method) const
{
    if (isIndefinite()) return indefinite();
    if (!isNumeric() || newTimeScale <= 0) return invalid();
    if (newTimeScale == timeScale) return *this;
    // Multiplying before dividing keeps the precision: 1001 over 30000 at scale 600 is 600600 ÷
    // 30000 = 20.02, rounded to 20.
    return fromWide(divideRounding(Wide(value) * newTimeScale, timeScale, method), newTimeScale);
}

std::weak_ordering RationalTime::operator<=>(const RationalTime& other) const
{
    const int rank = orderRank(state);
    const int otherRank = orderRank(other.state);
    if (rank != otherRank) return rank <=> otherRank;
    // Times without a number are equal whatever their value and scale fields hold.
    if (!isNumeric()) return std::weak_ordering::equivalent;
    // Cross-multiplied in 128 bits: exact for every pair of 64-bit values and 32-bit scales.
    return Wide(value) * other.timeScale <=> Wide(other.value) * timeScale;
}

RationalTime operator+(const RationalTime& lhs, const RationalTime& rhs) { return combine(lhs, rhs, 1); }

RationalTime operator-(const RationalTime& lhs, const RationalTime& rhs) { return combine(lhs, rhs, -1); }

} // namespace corvane
