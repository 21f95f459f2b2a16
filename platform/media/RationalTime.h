#pragma once

#include <cstdint>
#include <limits>

namespace corvane {

// A media time as a whole number of units over a time scale (units per second). Besides the
// numeric times there are two states without a number: invalid (the result of a conversion
// that has no answer) and indefinite (a time not known yet).
struct RationalTime {
    enum class State : std::uint8_t { numeric, invalid, indefinite };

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

    constexpr bool isNumeric() const { return state == State::numeric; }
    constexpr bool isValid() const { return state != State::invalid; }
    constexpr bool isIndefinite() const { return state == State::indefinite; }

    // value ÷ timeScale; NaN for an invalid or indefinite time.
    constexpr double seconds() const
    {
        if (!isNumeric()) return std::numeric_limits<double>::quiet_NaN();
        return static_cast<double>(value) / static_cast<double>(timeScale);
    }

    bool operator==(const RationalTime&) const = default;
};

} // namespace corvane
