#include "Corvane/settings/SettingsTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace corvane {
namespace {

// Where the conversion needs a substitute, the faithful one gives none.
TEST(SettingsTimeTests, ModelTimesTruncateTowardZero)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        MediaTime time;
        RationalTime expected;
        bool faithful; // converted without a substitute
    };
    const Case cases[] = {
        {{1001, 30000}, {1001, 30000}, true},
        {{2.7, 10}, {2, 10}, true},
        {{900.7, 600}, {900, 600}, true},
        {{-2.7, 10}, {-2, 10}, true},
        {{-0.5, 600}, {0, 600}, true},
        // Beyond a 64-bit value: stored documents may hold such times; they load as 0.
        {{std::nan(""), 600}, {0, 600}, false},
        {{infinity, 600}, {0, 600}, false},
        {{-infinity, 600}, {0, 600}, false},
        {{9223372036854775808.0, 600}, {0, 600}, false},     // 2^63
        {{-9223372036854775808.0, 600}, {std::numeric_limits<std::int64_t>::min(), 600}, true},
        {{1e300, 600}, {0, 600}, false},
        {{9223372036854774784.0, 600}, {9223372036854774784LL, 600}, true}, // the largest double below 2^63
        // Without a positive time scale there is no media time: the unit scale.
        {{5, 0}, {5, 1}, false},
        {{5, -600}, {5, 1}, false},
    };
    for (const Case& item : cases) {
        const RationalTime time = settingsTime(item.time);
        EXPECT_TRUE(time.isNumeric()) << item.time.value;
        EXPECT_EQ(time.value, item.expected.value) << item.time.value;
        EXPECT_EQ(time.timeScale, item.expected.timeScale) << item.time.value;
        const std::optional<RationalTime> faithful = faithfulSettingsTime(item.time);
        EXPECT_EQ(faithful.has_value(), item.faithful) << item.time.value << "/" << item.time.timeScale;
        if (faithful) {
            EXPECT_EQ(faithful->value, time.value) << item.time.value;
            EXPECT_EQ(faithful->timeScale, time.timeScale) << item.time.value;
        }
    }
}

TEST(SettingsTimeTests, MediaTimesKeepValueAndScale)
{
    EXPECT_EQ(modelTime({1001, 30000}), (MediaTime{1001.0, 30000}));
    EXPECT_EQ(modelTime(RationalTime::zero()), (MediaTime{0, 1}));
    // The model stores only numbers over a positive scale; a time without a number is zero.
    EXPECT_EQ(modelTime(RationalTime::invalid()), MediaTime::zero());
    EXPECT_EQ(modelTime(RationalTime::indefinite()), MediaTime::zero());
}

} // namespace
} // namespace corvane
