#include "Corvane/settings/EffectSettings.h"

#include <QVariant>
#include <gtest/gtest.h>

#include <limits>

namespace corvane {
namespace {

TEST(EffectSettingsTests, NewEffectConvertsToANamelessHalfSecondEasedEffect)
{
    const EffectAttributes attributes = EffectSettings().effectAttributes();
    EXPECT_EQ(attributes.effectName, "none");
    EXPECT_EQ(attributes.startTime, (MediaTime{0, 1}));
    EXPECT_EQ(attributes.duration, (MediaTime{0, 1}));
    EXPECT_EQ(attributes.enterDuration, (MediaTime{1, 2}));
    EXPECT_EQ(attributes.exitDuration, (MediaTime{1, 2}));
    EXPECT_EQ(attributes.enterTimingFunction, EasingFunction::easeInOutSine);
    EXPECT_EQ(attributes.exitTimingFunction, EasingFunction::easeInOutSine);
    EXPECT_TRUE(attributes.rectValues.empty());
    EXPECT_TRUE(attributes.pointValues.empty());
    EXPECT_TRUE(attributes.floatValues.empty());
    EXPECT_TRUE(attributes.properties.empty());
}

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
    EXPECT_EQ(back.duration, (MediaTime{2, 10}));
    EXPECT_EQ(back.rectValues.size(), 1u);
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
    attributes.startTime = {std::numeric_limits<double>::quiet_NaN(), 600};
    attributes.duration = {-1e40, 600};
    attributes.enterDuration = {std::numeric_limits<double>::infinity(), 600};
    EffectSettings effect;
    effect.update(attributes);
    EXPECT_EQ(effect.startTime, RationalTime(0, 600));
    EXPECT_EQ(effect.duration, RationalTime(0, 600));
    EXPECT_EQ(effect.effectAttributes().enterDuration, (MediaTime{0, 600}));
}

TEST(EffectSettingsTests, ListsTravelInAVariant)
{
    const EffectSettingsList list{std::make_shared<EffectSettings>(), std::make_shared<EffectSettings>()};
    const QVariant variant = QVariant::fromValue(list);
    EXPECT_EQ(variant.value<EffectSettingsList>(), list);
}

} // namespace
} // namespace corvane
