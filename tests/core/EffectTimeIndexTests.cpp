/*
 * Checks that EffectTimeIndex gives the same answers as a plain walk over the list. An index is
 * built once from a list of effects or subtitles and then queried with runningAt, which returns
 * positions in that list in ascending order. For effects the result must equal the scan exactly;
 * for subtitles it may hold extra candidates, which showsAt then filters out. Hand-made lists
 * cover the edge cases and a random one covers heavy overlap.
 */
#include "CorvaneCore/composition/EffectTimeIndex.h"

#include "CorvaneCore/composition/TimedEffectChain.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace corvane {
namespace {

EffectAttributes effect(MediaTime start, MediaTime duration)
{
    EffectAttributes attributes;
    attributes.effectName = "zoom";
    attributes.startTime = start;
    attributes.duration = duration;
    return attributes;
}

// Shorthand for whole-second cases: both times get a scale of 1.
EffectAttributes effect(double start, double duration) { return effect(MediaTime{start, 1}, MediaTime{duration, 1}); }

// What the compositor looked at before there was an index: every effect, in list order.
std::vector<std::size_t> scanned(const std::vector<EffectAttributes>& effects, const RationalTime& time)
{
    std::vector<std::size_t> running;
    for (std::size_t position = 0; position < effects.size(); ++position)
        if (effectLocalTime(effects[position], time)) running.push_back(position);
    return running;
}

TEST(EffectTimeIndex, FindsWhatEveryEffectWouldSayInListOrder)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<EffectAttributes> effects;
    };
    // Equal effects must each be reported: at 1.5 s the overlapping list gives positions 1, 2 and
    // 4. The last list mixes NaN, infinite, negative, zero-scale and too large times with one
    // ordinary effect at position 5, so entries that never run must not shift the positions of
    // others.
    const Case cases[] = {
        {"none", {}},
        {"side by side", {effect(0, 2), effect(2, 2), effect(4, 2)}},
        {"out of order and overlapping", {effect(5, 3), effect(0, 10), effect(1, 1), effect(4, 2), effect(1, 1)}},
        {"one long effect under many short ones",
         {effect(1, 1), effect(3, 1), effect(0, 100), effect(5, 1), effect(7, 0), effect(9, 1)}},
        {"other time scales", {effect(MediaTime{1200, 600}, MediaTime{300, 600}), effect(MediaTime{5, 2}, MediaTime{1, 4})}},
        {"times that run at no time",
         {effect(MediaTime{nan, 1}, MediaTime{3, 1}), effect(2, INFINITY), effect(MediaTime{9.3e18, 1}, MediaTime{9.3e18, 1}),
          effect(MediaTime{2, 0}, MediaTime{1, 1}), effect(3, -1), effect(2, 1)}},
    };
    std::vector<RationalTime> times{RationalTime::invalid(), RationalTime::indefinite(), RationalTime(-1, 1)};
    for (int tenth = 0; tenth <= 120; ++tenth) times.emplace_back(tenth, 10);
    // This falls between two ticks of the 600 scale, so an index that rounded query times to that
    // scale could still report an effect that ended at 2 s.
    times.emplace_back(2401, 1200); // just after 2 s
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EffectTimeIndex index(c.effects);
        for (const RationalTime& time : times) EXPECT_EQ(index.runningAt(time), scanned(c.effects, time)) << time.seconds();
    }
}

TEST(EffectTimeIndex, FindsTheSameAsAScanInARandomList)
{
    std::mt19937 random(11);
    // Starts spread over 100 s with durations up to 8 s leave about 80 effects running at a
    // typical moment. The queries go from -1 s to 110 s, past the latest possible end at 108 s.
    std::uniform_int_distribution<int> starts(0, 600 * 100), durations(0, 600 * 8);
    std::vector<EffectAttributes> effects;
    for (int index = 0; index < 2000; ++index)
        effects.push_back(effect(MediaTime{double(starts(random)), 600}, MediaTime{double(durations(random)), 600}));
    const EffectTimeIndex index(effects);
    std::uniform_int_distribution<int> times(-600, 600 * 110);
    for (int query = 0; query < 2000; ++query) {
        const RationalTime time(times(random), 600);
        ASSERT_EQ(index.runningAt(time), scanned(effects, time)) << time.value;
    }
}

SubtitleAttributes subtitle(MediaTime start, MediaTime duration)
{
    SubtitleAttributes attributes;
    attributes.startTime = start;
    attributes.duration = duration;
    return attributes;
}

// A subtitle's range ends before its end time, unlike an effect's: the index gives those that may
// show, and showsAt picks the same as looking at every subtitle.
TEST(EffectTimeIndex, GivesEverySubtitleThatShowsInListOrder)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr std::int32_t oddScale = 2147483629; // a prime: no common scale with 600
    struct Case {
        const char* name;
        std::vector<SubtitleAttributes> subtitles;
    };
    // In the rounded case, 1/3 plus a time on oddScale needs the denominator 3 × 2147483629, which
    // does not fit in 32 bits. The zero-length subtitle at 1 s never shows, since its end is
    // excluded.
    const Case cases[] = {
        {"side by side", {subtitle({0, 1}, {2, 1}), subtitle({2, 1}, {2, 1}), subtitle({4, 1}, {2, 1})}},
        {"overlapping, out of order", {subtitle({5, 1}, {3, 1}), subtitle({0, 1}, {10, 1}), subtitle({1, 1}, {0, 1})}},
        {"a sum rounded to another scale",
         {subtitle({1, 3}, {double(oddScale / 2), oddScale}), subtitle({1, 3}, {1, 7})}},
        {"times that never show",
         {subtitle({nan, 1}, {3, 1}), subtitle({2, 1}, {-1, 1}), subtitle({2, 0}, {1, 1}),
          subtitle({2, 1}, {INFINITY, 1})}},
        {"reaching past the last time", {subtitle({9.2e18, 1}, {9.2e18, 1})}},
    };
    // The large time is one second after the start of the last case, whose end of 1.84e19 lies
    // beyond the 64-bit range.
    std::vector<RationalTime> times{RationalTime::invalid(), RationalTime::indefinite(), RationalTime(-1, 1),
                                    RationalTime(9'200'000'000'000'000'001, 1)};
    for (int tenth = 0; tenth <= 120; ++tenth) times.emplace_back(tenth, 10);
    // Around the end of the rounded sum, a third of a unit after 1789569690, and 1/3 + 1/7.
    for (const std::int64_t units : {1789569689, 1789569690, 1789569691}) times.emplace_back(units, oddScale);
    // With a start of 7/21 and an end of 10/21, the 1/7 subtitle shows at 9/21 but no longer at
    // 10/21.
    times.emplace_back(9, 21);
    times.emplace_back(10, 21);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EffectTimeIndex index(c.subtitles);
        for (const RationalTime& time : times) {
            std::vector<std::size_t> shown;
            // Filtering keeps the index's order, so the comparison below fails both when a showing
            // subtitle is left out and when the order is wrong.
            for (const std::size_t position : index.runningAt(time))
                if (c.subtitles[position].showsAt(time)) shown.push_back(position);
            std::vector<std::size_t> expected;
            for (std::size_t position = 0; position < c.subtitles.size(); ++position)
                if (c.subtitles[position].showsAt(time)) expected.push_back(position);
            EXPECT_EQ(shown, expected) << time.value << "/" << time.timeScale;
        }
    }
}

} // namespace
} // namespace corvane
