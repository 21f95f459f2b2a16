#include "platform/media/RationalTime.h"
#include "platform/media/TimeRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace corvane {

// Failure messages show the time as value/scale or its state.
void PrintTo(const RationalTime& time, std::ostream* out)
{
    if (time.isIndefinite()) *out << "indefinite";
    else if (!time.isValid()) *out << "invalid";
    else *out << time.value << "/" << time.timeScale;
}

namespace {

constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();
const RationalTime invalid = RationalTime::invalid();
const RationalTime indefinite = RationalTime::indefinite();

// Sums keep both value and scale exactly as the common-scale rule says, so both are checked
// member by member rather than by the numeric equality of ==.
void expectSame(const RationalTime& actual, const RationalTime& expected)
{
    EXPECT_EQ(actual.state, expected.state);
    if (expected.isNumeric()) {
        EXPECT_EQ(actual.value, expected.value);
        EXPECT_EQ(actual.timeScale, expected.timeScale);
    }
}

TEST(RationalTimeArithmetic, SumsAndDifferencesUseTheCommonScale)
{
    const struct {
        RationalTime lhs, rhs, sum, difference;
    } cases[] = {
        // Same scale: plain arithmetic.
        {{1, 600}, {2, 600}, {3, 600}, {-1, 600}},
        // The least common multiple when it fits 32 bits.
        {{1, 2}, {1, 3}, {5, 6}, {1, 6}},
        {{1, 4}, {1, 600}, {151, 600}, {149, 600}},
        {{3, 1}, {-1, 600}, {1799, 600}, {1801, 600}},
        // 1e9 and 600 have a multiple of 3e9, beyond 32 bits: the larger scale, the other operand
        // rounded half away from zero (1/600 s is 1666666.67 ns, so 1666667 ns).
        {{5, 1'000'000'000}, {1, 600}, {1'666'672, 1'000'000'000}, {-1'666'662, 1'000'000'000}},
        // 7/600 s is 11666666.67 ns: 11666667 ns, the half-up neighbour.
        {{0, 1'000'000'000}, {7, 600}, {11'666'667, 1'000'000'000}, {-11'666'667, 1'000'000'000}},
        // Invalid wins over indefinite; indefinite over numbers.
        {{1, 2}, invalid, invalid, invalid},
        {indefinite, invalid, invalid, invalid},
        {{1, 2}, indefinite, indefinite, indefinite},
        {indefinite, indefinite, indefinite, indefinite},
        // A result beyond 64 bits has no answer.
        {{int64Max, 1}, {1, 1}, invalid, {int64Max - 1, 1}},
        {{int64Min, 1}, {1, 1}, {int64Min + 1, 1}, invalid},
        // So does an operand that cannot be brought to the common scale.
        {{int64Max, 1}, {1, 2}, invalid, invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.lhs) + " and " + ::testing::PrintToString(c.rhs));
        expectSame(c.lhs + c.rhs, c.sum);
        expectSame(c.lhs - c.rhs, c.difference);
    }
}

TEST(RationalTimeConversion, RoundsAsAsked)
{
    using enum RoundingMethod;
    const struct {
        RationalTime time;
        std::int32_t scale;
        RoundingMethod method;
        std::int64_t expected;
    } cases[] = {
        // 5/4 → 1.25 units of 1/1: between 1 and 2.
        {{5, 4}, 1, halfAwayFromZero, 1}, {{5, 4}, 1, towardZero, 1}, {{5, 4}, 1, awayFromZero, 2},
        {{5, 4}, 1, towardNegativeInfinity, 1}, {{5, 4}, 1, towardPositiveInfinity, 2},
        // -5/4 → -1.25.
        {{-5, 4}, 1, halfAwayFromZero, -1}, {{-5, 4}, 1, towardZero, -1}, {{-5, 4}, 1, awayFromZero, -2},
        {{-5, 4}, 1, towardNegativeInfinity, -2}, {{-5, 4}, 1, towardPositiveInfinity, -1},
        // Halves go away from zero.
        {{3, 2}, 1, halfAwayFromZero, 2}, {{-3, 2}, 1, halfAwayFromZero, -2},
        // Exact conversions never round.
        {{3, 2}, 600, towardZero, 900}, {{-900, 600}, 2, awayFromZero, -3},
        // 1/3 s in 1e9: 333333333.33 ns.
        {{1, 3}, 1'000'000'000, halfAwayFromZero, 333'333'333},
        {{1, 3}, 1'000'000'000, towardPositiveInfinity, 333'333'334},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.time) + " to " + std::to_string(c.scale) + ", method " +
                     std::to_string(static_cast<int>(c.method)));
        expectSame(c.time.convertScale(c.scale, c.method), RationalTime(c.expected, c.scale));
    }
}

TEST(RationalTimeConversion, TimesWithoutAnAnswer)
{
    EXPECT_FALSE(RationalTime(1, 2).convertScale(0).isValid());
    EXPECT_FALSE(RationalTime(1, 2).convertScale(-600).isValid());
    EXPECT_FALSE(invalid.convertScale(600).isValid());
    EXPECT_TRUE(indefinite.convertScale(600).isIndefinite());
    // 2^63 - 1 seconds in milliseconds does not fit.
    EXPECT_FALSE(RationalTime(int64Max, 1).convertScale(1000).isValid());
}

TEST(RationalTimeConversion, FromSecondsRoundsToTheNearestUnit)
{
    const struct {
        double seconds;
        std::int32_t scale;
        RationalTime expected;
    } cases[] = {
        {1.0, 600, {600, 600}},
        {2.0, 600, {1200, 600}},
        {0.25, 4, {1, 4}},
        {1.0 / 3.0, 600, {200, 600}},
        {2.5, 1, {3, 1}}, // halves away from zero
        {-2.5, 1, {-3, 1}},
        {0.0, 1, {0, 1}},
        {std::nan(""), 600, invalid},
        {std::numeric_limits<double>::infinity(), 600, invalid},
        {1e30, 600, invalid},
        {1.0, 0, invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s over " + std::to_string(c.scale));
        expectSame(RationalTime::fromSeconds(c.seconds, c.scale), c.expected);
    }
    expectSame(RationalTime::zero(), {0, 1});
}

TEST(RationalTimeOrder, NumbersByValueThenIndefiniteThenInvalid)
{
    // In ascending order; times in one group are equal.
    const std::vector<std::vector<RationalTime>> groups{
        {{int64Min, 1}},
        {{-1, 1}, {-600, 600}},
        {{0, 1}, {0, 600}, {0, 1'000'000'000}},
        {{1, 3}, {200, 600}},
        {{1, 2}, {300, 600}, {500'000'000, 1'000'000'000}},
        {{int64Max, 1'000'000'000}},
        {{int64Max, 1}},
        {indefinite},
        {invalid, RationalTime(5, 0), RationalTime(-3, -1)},
    };
    for (std::size_t i = 0; i < groups.size(); ++i)
        for (std::size_t j = 0; j < groups.size(); ++j)
            for (const auto& a : groups[i])
                for (const auto& b : groups[j]) {
                    SCOPED_TRACE(::testing::PrintToString(a) + " against " + ::testing::PrintToString(b));
                    EXPECT_EQ(a == b, i == j);
                    EXPECT_EQ(a < b, i < j);
                    EXPECT_EQ(a > b, i > j);
                }
}

TEST(TimeRangeTests, EndContainsAndEmptiness)
{
    const TimeRange range{{1, 2}, {600, 600}}; // 0.5 s to 1.5 s
    EXPECT_EQ(range.end(), RationalTime(3, 2));
    const struct {
        RationalTime time;
        bool contained;
    } cases[] = {
        {{1, 2}, true},       // the start is inside
        {{299, 600}, false},  // just before it
        {{899, 600}, true},   // just before the end
        {{3, 2}, false},      // the end is outside
        {indefinite, false},
        {invalid, false},
    };
    for (const auto& c : cases) EXPECT_EQ(range.contains(c.time), c.contained) << ::testing::PrintToString(c.time);

    EXPECT_TRUE(TimeRange::zero().isEmpty());
    EXPECT_FALSE(TimeRange::zero().contains(RationalTime::zero()));
    EXPECT_EQ(TimeRange::zero().start, RationalTime::zero());
    EXPECT_FALSE(range.isEmpty());
    const TimeRange emptyAtOne{{1, 1}, {0, 600}};
    EXPECT_TRUE(emptyAtOne.isEmpty());
    EXPECT_FALSE(emptyAtOne.contains({1, 1}));
}

TEST(TimeRangeTests, FromStartAndEndAndInvalidRanges)
{
    const TimeRange range = TimeRange::fromStartEnd({1, 4}, {5, 2});
    EXPECT_EQ(range.start, RationalTime(1, 4));
    expectSame(range.duration, {9, 4});
    EXPECT_TRUE(range.isValid());

    const TimeRange backwards = TimeRange::fromStartEnd({2, 1}, {1, 1});
    EXPECT_FALSE(backwards.isValid());
    EXPECT_FALSE(backwards.contains({3, 2}));

    EXPECT_FALSE(TimeRange::invalid().isValid());
    EXPECT_FALSE(TimeRange::invalid().isEmpty());
    EXPECT_FALSE(TimeRange::invalid().contains(RationalTime::zero()));
    EXPECT_FALSE(TimeRange::fromStartEnd(invalid, {1, 1}).isValid());
}

} // namespace
} // namespace corvane
