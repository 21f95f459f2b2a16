/*
 * Tests the stop watch on a clock that is moved by hand, and the text form of durations. The
 * fixture sets the global fakeNow to 5 s before each test and makeStopWatch passes in the function
 * that returns it, so readings are exact and no test has to wait. Set fakeNow before making a
 * watch, because the watch takes its start from the clock at that moment. The last test leaves out
 * the fake clock and can therefore check only how its readings relate.
 */
#include "commons/time/StopWatch.h"

#include <gtest/gtest.h>

namespace wren {
namespace {

// In nanoseconds. The clock is passed as a plain function, which cannot carry state, so the time
// is a global.
std::uint64_t fakeNow = 0;
std::uint64_t fakeClock() { return fakeNow; }

constexpr std::uint64_t second = 1'000'000'000;

class StopWatchTest : public ::testing::Test {
protected:
    // Not zero, so a start time can be told from the 0 that current() and last() give before any
    // reading.
    void SetUp() override { fakeNow = 5 * second; }
    StopWatch makeStopWatch(std::string name = "export") { return StopWatch(std::move(name), &fakeClock); }
};

TEST_F(StopWatchTest, FirstLapHasNoLengthLaterLapsCloseThePreviousOne)
{
    StopWatch watch = makeStopWatch();
    fakeNow += 1'500'000'000;
    EXPECT_EQ(watch.lap("encode", DurationUnit::seconds), "export:encode 1.5 s (+0.0 s)");
    fakeNow += 250'000'000;
    // The total is 1500 + 250 = 1750 ms since the start; the bracket holds only the 250 ms since
    // the previous lap.
    EXPECT_EQ(watch.lap("mux", DurationUnit::milliseconds), "export:mux 1750.0 ms (+250.0 ms)");
    EXPECT_EQ(watch.start(), 5 * second);
    EXPECT_EQ(watch.current(), fakeNow);
    EXPECT_EQ(watch.last(), fakeNow);
    EXPECT_EQ(watch.delta(), 250'000'000u);
}

TEST_F(StopWatchTest, MarkShortensTheLap)
{
    StopWatch watch = makeStopWatch();
    watch.elapsedTime(DurationUnit::nanoseconds);
    fakeNow += 300;
    watch.elapsedTime(DurationUnit::nanoseconds);
    EXPECT_EQ(watch.delta(), 300u);

    fakeNow += 100;
    watch.mark();
    fakeNow += 200;
    // The total is 300 + 100 + 200 = 600 ns. The mark at 400 ns moved the start of the lap, so its
    // length is 200 and not 300.
    EXPECT_EQ(watch.lap("", DurationUnit::nanoseconds), "export:600.0 ns (+200.0 ns)");
}

TEST_F(StopWatchTest, ResetStartsOverWithoutALap)
{
    StopWatch watch = makeStopWatch();
    // Without this mark the reading below would be the first one and have a delta of 0 instead of
    // 7 s.
    watch.mark();
    fakeNow += 7 * second;
    watch.elapsedTime(DurationUnit::seconds);
    ASSERT_EQ(watch.delta(), 7 * second);

    watch.reset();
    EXPECT_EQ(watch.start(), fakeNow);
    EXPECT_EQ(watch.current(), 0u);
    EXPECT_EQ(watch.last(), 0u);
    EXPECT_EQ(watch.delta(), 0u);
    fakeNow += 10;
    // The start moved to the time of the reset, hence 10 ns in total, and with no earlier reading
    // the lap has no length again.
    EXPECT_EQ(watch.lap("again", DurationUnit::nanoseconds), "export:again 10.0 ns (+0.0 ns)");
}

TEST_F(StopWatchTest, ColonAndBlankGoWithNameAndLabel)
{
    const struct {
        const char* name;
        const char* label;
        const char* line;
    } cases[] = {
        {"export", "encode", "export:encode 2.0 s (+0.0 s)"},
        {"export", "", "export:2.0 s (+0.0 s)"},
        {"", "encode", "encode 2.0 s (+0.0 s)"},
        {"", "", "2.0 s (+0.0 s)"},
    };
    for (const auto& c : cases) {
        fakeNow = 5 * second;
        StopWatch watch = makeStopWatch(c.name);
        fakeNow += 2 * second;
        EXPECT_EQ(watch.lap(c.label, DurationUnit::seconds), c.line);
    }
}

TEST_F(StopWatchTest, ReadingsInUnits)
{
    StopWatch watch = makeStopWatch();
    fakeNow += 1'999'999'999;
    // The count drops the fraction, so 1.999999999 s gives 1; the value keeps it.
    EXPECT_EQ(watch.elapsedCount(DurationUnit::seconds), 1u);
    EXPECT_EQ(watch.elapsedValue(DurationUnit::milliseconds), 1999.999999);
    EXPECT_EQ(watch.elapsedTime(DurationUnit::microseconds),
              (DurationMeasurement{1999999.999, DurationUnit::microseconds}));
}

TEST_F(StopWatchTest, CopiesAreIndependent)
{
    StopWatch watch = makeStopWatch();
    StopWatch copy = watch;
    fakeNow += 42;
    copy.elapsedTime(DurationUnit::nanoseconds);
    EXPECT_EQ(copy.current(), fakeNow);
    EXPECT_EQ(watch.current(), 0u);
}

TEST(DurationMeasurementTest, StandardText)
{
    // A whole number keeps one decimal. 0.0001 and 1e15 are written out, while 1e-09 and 2e+16
    // take the exponent form. One nanosecond in minutes is 1 / 60,000,000,000, about 1.67e-11.
    const struct {
        std::uint64_t nanoseconds;
        DurationUnit unit;
        const char* text;
    } cases[] = {
        {0, DurationUnit::nanoseconds, "0.0 ns"},
        {1500, DurationUnit::microseconds, "1.5 µs"},
        {1'234'567, DurationUnit::milliseconds, "1.234567 ms"},
        {1'500'000'000, DurationUnit::seconds, "1.5 s"},
        {90'000'000'000, DurationUnit::minutes, "1.5 min"},
        {5'400'000'000'000, DurationUnit::hours, "1.5 h"},
        {1, DurationUnit::seconds, "1e-09 s"},
        {100'000, DurationUnit::seconds, "0.0001 s"},
        {20'000'000'000'000'000, DurationUnit::nanoseconds, "2e+16 ns"},
        {1'000'000'000'000'000, DurationUnit::nanoseconds, "1000000000000000.0 ns"},
        {1, DurationUnit::minutes, "1.6666666666666667e-11 min"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DurationMeasurement::fromNanoseconds(c.nanoseconds, c.unit).text(), c.text) << c.nanoseconds;
}

TEST(StopWatchClockTest, TheRealClockRunsForward)
{
    StopWatch watch("real");
    EXPECT_GT(watch.start(), 0u);
    const std::uint64_t earlier = watch.elapsedCount(DurationUnit::nanoseconds);
    const std::uint64_t later = watch.elapsedCount(DurationUnit::nanoseconds);
    // Two readings in a row may fall on the same clock tick, so equal values must pass.
    EXPECT_LE(earlier, later);
    EXPECT_EQ(watch.delta(), later - earlier);
}

} // namespace
} // namespace wren
