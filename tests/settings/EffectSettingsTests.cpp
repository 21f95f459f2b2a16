/*
 * Checks the editable effect: its defaults, update() from EffectAttributes, the conversion back
 * and the conversion of whole lists. Start and duration are kept as whole-number times and lose
 * fractions, while the entry and exit durations keep them; the tests pin down both. The list
 * conversion can also take an earlier list and its results, and then reuses what was already made
 * for entries that both lists share.
 */
#include "Corvane/settings/EffectSettings.h"
#include "Corvane/settings/SettingsValueConversion.h"

#include <QVariant>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace corvane {
namespace {

TEST(EffectSettingsTests, NewEffectConvertsToANamelessHalfSecondEasedEffect)
{
    const EffectAttributes attributes = EffectSettings().effectAttributes();
    // Only a new effect is called "none". One updated from default attributes has an empty name,
    // as a later test shows.
    EXPECT_EQ(attributes.effectName, "none");
    EXPECT_EQ(attributes.startTime, (MediaTime{0, 1}));
    EXPECT_EQ(attributes.duration, (MediaTime{0, 1}));
    // 1/2 is half a second.
    EXPECT_EQ(attributes.enterDuration, (MediaTime{1, 2}));
    EXPECT_EQ(attributes.exitDuration, (MediaTime{1, 2}));
    EXPECT_EQ(attributes.enterTimingFunction, EasingFunction::easeInOutSine);
    EXPECT_EQ(attributes.exitTimingFunction, EasingFunction::easeInOutSine);
    EXPECT_TRUE(attributes.rectValues.empty());
    EXPECT_TRUE(attributes.pointValues.empty());
    EXPECT_TRUE(attributes.floatValues.empty());
    EXPECT_TRUE(attributes.properties.empty());
}

// A sample with every field set. Entry and exit differ in both length and easing, so mixing them
// up would show, and only the duration and the exit have a fractional value.
EffectAttributes zoomEffect()
{
    EffectAttributes attributes;
    attributes.effectName = "zoom";
    attributes.startTime = {1001, 30000};
    attributes.duration = {2.7, 10};
    attributes.enterDuration = {2, 1};
    attributes.exitDuration = {0.25, 1};
    attributes.enterTimingFunction = EasingFunction::linear;
    attributes.exitTimingFunction = EasingFunction::easeOutExpo;
    attributes.rectValues = {{0.1, 0.2, 0.3, 0.4}};
    attributes.pointValues = {{0.5, 0.6}, {0.7, 0.8}};
    attributes.floatValues = {1.5};
    attributes.properties = {{"scale", "2"}, {"mode", "fit"}};
    return attributes;
}

TEST(EffectSettingsTests, UpdateTruncatesTimesAndCopiesTheValues)
{
    EffectSettings effect;
    effect.update(zoomEffect());
    EXPECT_EQ(effect.effectName, "zoom");
    // Value and timescale are compared separately, so the time must be stored as 1001 over 30000
    // and not just as an equal ratio.
    EXPECT_EQ(effect.startTime.value, 1001);
    EXPECT_EQ(effect.startTime.timeScale, 30000);
    EXPECT_EQ(effect.duration.value, 2); // 2.7 truncated
    EXPECT_EQ(effect.duration.timeScale, 10);
    EXPECT_EQ(effect.rectValues, (std::vector{QRectF(0.1, 0.2, 0.3, 0.4)}));
    EXPECT_EQ(effect.pointValues, (std::vector{QPointF(0.5, 0.6), QPointF(0.7, 0.8)}));
    EXPECT_EQ(effect.floatValues, (std::vector{1.5}));
    EXPECT_EQ(effect.properties.value("mode"), "fit");
}

// An effect's entry and exit used to come back as half a second of easeInOutSine after any edit.
TEST(EffectSettingsTests, EnterAndExitSurviveARoundTrip)
{
    const EffectAttributes original = zoomEffect();
    EffectSettings effect;
    effect.update(original);
    const EffectAttributes back = effect.effectAttributes();

    EXPECT_EQ(back.enterDuration, (MediaTime{2, 1}));
    EXPECT_EQ(back.exitDuration, (MediaTime{0.25, 1})); // a fraction of a unit is kept
    EXPECT_EQ(back.enterTimingFunction, EasingFunction::linear);
    EXPECT_EQ(back.exitTimingFunction, EasingFunction::easeOutExpo);
    EXPECT_EQ(back.effectName, original.effectName);
    EXPECT_EQ(back.startTime, (MediaTime{1001, 30000}));
    // The duration went in as 2.7/10 and comes back as 2/10, unlike the exit's 0.25/1, because
    // only the latter is held with its fraction.
    EXPECT_EQ(back.duration, (MediaTime{2, 10}));
    EXPECT_EQ(back.rectValues.size(), 1u);
    // The four numbers of a rectangle are x, y, width and height, so the height is the last one,
    // 0.4.
    EXPECT_EQ(back.rectValues[0].size.height, 0.4);
    EXPECT_EQ(back.pointValues.size(), 2u);
    EXPECT_EQ(back.pointValues[1].y, 0.8);
    EXPECT_EQ(back.floatValues, original.floatValues);
    EXPECT_EQ(back.properties, original.properties);
}

TEST(EffectSettingsTests, UpdateReplacesEarlierValues)
{
    EffectSettings effect;
    effect.update(zoomEffect());
    // update() replaces everything and does not merge: empty lists in the new attributes clear the
    // old ones, and easing becomes none instead of returning to a new effect's easeInOutSine.
    effect.update(EffectAttributes{});
    EXPECT_EQ(effect.effectName, "");
    EXPECT_TRUE(effect.rectValues.empty());
    EXPECT_TRUE(effect.pointValues.empty());
    EXPECT_TRUE(effect.properties.isEmpty());
    EXPECT_EQ(effect.enterTimingFunction, EasingFunction::none);
}

// Times that a stored document may hold but that have no 64-bit value load as 0, and the entry
// and exit stay writable.
TEST(EffectSettingsTests, TimesWithoutA64BitValueLoadAsZero)
{
    EffectAttributes attributes;
    // NaN compares false with any bound, so a check for "too small or too large" alone would let
    // it through to the integer conversion.
    attributes.startTime = {std::numeric_limits<double>::quiet_NaN(), 600};
    attributes.duration = {-1e40, 600};
    // The entry is held with its fraction and needs no 64-bit value, yet infinity must still
    // become 0 here, with the timescale of 600 kept.
    attributes.enterDuration = {std::numeric_limits<double>::infinity(), 600};
    EffectSettings effect;
    effect.update(attributes);
    EXPECT_EQ(effect.startTime, RationalTime(0, 600));
    EXPECT_EQ(effect.duration, RationalTime(0, 600));
    EXPECT_EQ(effect.effectAttributes().enterDuration, (MediaTime{0, 600}));
}

TEST(EffectSettingsTests, ListsTravelInAVariant)
{
    // The list holds shared pointers, so equality means the same two objects in the same order,
    // not two effects with equal fields.
    const EffectSettingsList list{std::make_shared<EffectSettings>(), std::make_shared<EffectSettings>()};
    const QVariant variant = QVariant::fromValue(list);
    EXPECT_EQ(variant.value<EffectSettingsList>(), list);
}

// A list made again takes each entry it shares with the list before from what that list made, and
// converts only the others: the timeline hands back fresh copies for the segments on screen,
// among a hundred thousand it still holds.
TEST(EffectSettingsTests, AListMadeAgainConvertsOnlyTheEntriesNewToIt)
{
    EffectSettingsList before;
    for (int index = 0; index < 10; ++index) {
        before.push_back(std::make_shared<EffectSettings>());
        before.back()->effectName = QStringLiteral("e%1").arg(index);
    }
    // Holds one result for each effect in the same order, so made[3] belongs to before[3].
    const std::vector<EffectAttributes> made = effectAttributesList(before);
    // Changed in place after they were made: a name with "!" was converted again.
    for (const auto& effect : before) effect->effectName += QStringLiteral("!");
    const auto fresh = [] {
        auto effect = std::make_shared<EffectSettings>();
        effect->effectName = QStringLiteral("new");
        return effect;
    };
    // Builds a list from positions in the earlier one: a negative number stands for a brand-new
    // effect and 99 for a null entry. The earlier list has only positions 0 to 9, so 99 cannot
    // mean a real one. The other entries share the pointer, which is what makes them the same
    // effect.
    const auto held = [&](std::initializer_list<int> indices) {
        EffectSettingsList list;
        for (int index : indices) list.push_back(index < 0 ? fresh() : index == 99 ? nullptr : before[index]);
        return list;
    };
    // The expected names tell reuse from conversion: "e2" can come only from the earlier results,
    // since the effect itself is now called "e2!". Swapped entries are still reused, so a match
    // does not depend on position. A null entry gives no result at all, which makes the output
    // shorter than the input.
    const struct {
        const char* edit;
        EffectSettingsList effects;
        std::vector<std::string> names;
    } cases[] = {
        {"none", before, {"e0", "e1", "e2", "e3", "e4", "e5", "e6", "e7", "e8", "e9"}},
        {"one added", held({0, 1, -1, 2, 3}), {"e0", "e1", "new", "e2", "e3"}},
        {"one gone", held({0, 1, 3, 4}), {"e0", "e1", "e3", "e4"}},
        {"the first three made anew", held({-1, -1, -1, 3, 4, 5}), {"new", "new", "new", "e3", "e4", "e5"}},
        {"two apart made anew", held({0, -1, 2, -1, 4, 5}), {"e0", "new", "e2", "new", "e4", "e5"}},
        {"two swapped", held({0, 2, 1, 3}), {"e0", "e2", "e1", "e3"}},
        {"an empty entry", held({0, 99, 1}), {"e0", "e1"}},
    };
    for (const auto& [edit, effects, names] : cases) {
        std::vector<std::string> got;
        // The earlier list and its results go in as a pair and must belong together, because an
        // entry found in the first is answered from the second.
        for (const EffectAttributes& effect : effectAttributesList(effects, before, made)) got.push_back(effect.effectName);
        EXPECT_EQ(got, names) << edit;
    }
}

} // namespace
} // namespace corvane
