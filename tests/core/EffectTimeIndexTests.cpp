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

} // namespace
} // namespace corvane
