#pragma once

#include "commons/time/DurationMeasurement.h"
#include "commons/time/DurationUnit.h"

#include <cstdint>
#include <string>

namespace wren {

// Measures the total time since its start and the laps between successive readings, on the raw
// monotonic clock (the one that time synchronisation does not slew). A value: copies are
// independent. Every reading changes the stopwatch.
class StopWatch {
public:
    // Reads a clock in nanoseconds; tests pass their own.
    using Clock = std::uint64_t (*)();
    static std::uint64_t monotonicRawNanoseconds();

    explicit StopWatch(std::string name = {}, Clock clock = &monotonicRawNanoseconds);

    const std::string& name() const { return name_; }
    std::uint64_t start() const { return start_; }
    std::uint64_t current() const { return current_; }
    std::uint64_t last() const { return last_; }
    std::uint64_t delta() const { return delta_; }

    void reset();
    // The next lap is measured from now.
    void mark();

    DurationMeasurement elapsedTime(DurationUnit unit);
    double elapsedValue(DurationUnit unit);
    std::uint64_t elapsedCount(DurationUnit unit);
    // "name:label total (+lap)"; the colon goes with an empty name, the blank with an empty label.
    std::string lap(const std::string& label, DurationUnit unit);

private:
    // Takes a reading: closes the running lap and gives the nanoseconds since the start.
    std::uint64_t read();

    std::string name_;
    Clock clock_;
    std::uint64_t start_ = 0;
    std::uint64_t current_ = 0;
    std::uint64_t last_ = 0; // 0: no lap running yet
    std::uint64_t delta_ = 0;
};

} // namespace wren
