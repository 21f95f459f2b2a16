/*
 * Reports total and lap times from a nanosecond clock. The elapsed and lap calls all go through
 * read(), which ends the current lap and starts the next, so even asking for the total moves the
 * lap start.
 */
#include "commons/time/StopWatch.h"

#include <ctime>
#include <utility>

namespace wren {

std::uint64_t StopWatch::monotonicRawNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_RAW, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(now.tv_nsec);
}

// start_ is initialised by calling clock_, so clock_ must stay declared before it.
StopWatch::StopWatch(std::string name, Clock clock)
    : name_(std::move(name))
    , clock_(clock)
    , start_(clock_())
{
}

void StopWatch::reset()
{
    start_ = clock_();
    current_ = 0;
    last_ = 0;
    delta_ = 0;
}

void StopWatch::mark()
{
    // Moves only the lap start: started at 100, marked at 150 and read at 180, the lap is 30 and
    // the total 80.
    last_ = clock_();
}

std::uint64_t StopWatch::read()
{
    const std::uint64_t now = clock_();
    current_ = now;
    // Without an earlier reading or mark there is no lap to measure, and delta_ stays 0.
    if (last_ != 0) delta_ = now - last_;
    last_ = now;
    return now - start_;
}

DurationMeasurement StopWatch::elapsedTime(DurationUnit unit)
{
    return DurationMeasurement::fromNanoseconds(read(), unit);
}

double StopWatch::elapsedValue(DurationUnit unit)
{
    return elapsedTime(unit).value;
}

std::uint64_t StopWatch::elapsedCount(DurationUnit unit)
{
    // The cast drops the fraction: 1,999,999 ns counts as 1 millisecond.
    return static_cast<std::uint64_t>(elapsedValue(unit));
}

std::string StopWatch::lap(const std::string& label, DurationUnit unit)
{
    // Must come before delta_ is used below, since it computes this lap.
    const std::uint64_t total = read();
    std::string line = name_;
    if (!name_.empty()) line += ":";
    line += label;
    if (!label.empty()) line += " ";
    line += DurationMeasurement::fromNanoseconds(total, unit).text();
    line += " (+" + DurationMeasurement::fromNanoseconds(delta_, unit).text() + ")";
    return line;
}

} // namespace wren
