/*
 * Pins the easing curves numerically, then the texts by which easing functions, effect types and
 * highlight class names are read and written. The curve tests call easingValue directly, while the
 * rectangle test goes through interpolate, which also changes the size. The text tests check
 * toText, fromText and the JSON coding against literal strings, so renaming or reordering a case
 * shows up here.
 */
#include "CorvaneCore/composition/EasingFunction.h"
#include "CorvaneCore/composition/EffectType.h"
#include "CorvaneCore/model/coding/JsonText.h"
#include "CorvaneCore/snapshot/HLJSClassName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvane {
namespace {

TEST(EasingFunction, EveryCurveRunsFromZeroToOne)
{
    for (const EasingFunction curve : allCases<EasingFunction>()) {
        EXPECT_EQ(easingValue(curve, 0), 0) << toText(curve);
        EXPECT_NEAR(easingValue(curve, 1), 1, 1e-15) << toText(curve);
    }
    // The plain power formula ends at 1 - 2^-10, about 0.999, so the exponential curves have to
    // reach 1 exactly at the end.
    EXPECT_EQ(easingValue(EasingFunction::easeOutExpo, 1), 1);
    EXPECT_EQ(easingValue(EasingFunction::easeInOutExpo, 1), 1);
}

TEST(EasingFunction, Midpoints)
{
    // Expected values follow from the formulas: easeOutExpo at 0.5 is 1 - 2^-5 = 0.96875, and
    // easeInCirc at 0.6 is 1 - sqrt(1 - 0.36) = 0.2. The in-out curves are sampled on both sides
    // of 0.5 because each half has its own formula.
    const struct {
        EasingFunction curve;
        double progress;
        double expected;
    } cases[] = {
        {EasingFunction::easeOutExpo, 0.5, 0.96875},
        {EasingFunction::easeInExpo, 0.5, 0.03125},
        {EasingFunction::easeInOutExpo, 0.25, 0.015625},
        {EasingFunction::easeInOutExpo, 0.75, 0.984375},
        {EasingFunction::easeInOutSine, 0.5, 0.5},
        {EasingFunction::easeInSine, 1.0 / 3, 1 - std::sqrt(3.0) / 2},
        {EasingFunction::easeOutSine, 1.0 / 3, 0.5},
        {EasingFunction::easeInCubic, 0.5, 0.125},
        {EasingFunction::easeOutCubic, 0.5, 0.875},
        {EasingFunction::easeInOutCubic, 0.25, 0.0625},
        {EasingFunction::easeInOutCubic, 0.5, 0.5},
        {EasingFunction::easeInOutCubic, 0.75, 0.9375},
        {EasingFunction::easeInQuint, 0.5, 0.03125},
        {EasingFunction::easeOutQuint, 0.5, 0.96875},
        {EasingFunction::easeInOutQuint, 0.25, 0.015625},
        {EasingFunction::easeInOutQuint, 0.75, 0.984375},
        {EasingFunction::easeInCirc, 0.6, 0.2},
        {EasingFunction::easeOutCirc, 0.4, 0.8},
        {EasingFunction::easeInOutCirc, 0.3, 0.1},
        {EasingFunction::easeInOutCirc, 0.7, 0.9},
        // The progress is not clamped.
        {EasingFunction::easeInCubic, 2, 8},
        {EasingFunction::linear, 1.5, 1.5},
        {EasingFunction::none, -0.25, -0.25},
    };
    for (const auto& [curve, progress, expected] : cases)
        EXPECT_NEAR(easingValue(curve, progress), expected, 1e-12) << toText(curve) << " at " << progress;

    // Comparisons with NaN are false, so a chain of range checks could turn it into an ordinary
    // number; it has to come out as NaN.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(easingValue(EasingFunction::easeInOutExpo, nan)));
}

TEST(EasingFunction, TextOfNoneIsEmpty)
{
    const auto cases = allCases<EasingFunction>();
    ASSERT_EQ(cases.size(), 17u);
    EXPECT_EQ(toText(EasingFunction::none), "");
    EXPECT_EQ(fromText<EasingFunction>(""), EasingFunction::none);
    // The empty text is the valid spelling of this case, so its enumerator name is refused.
    // Matching is also case-sensitive and does not trim spaces.
    EXPECT_EQ(fromText<EasingFunction>("none"), std::nullopt);
    EXPECT_EQ(fromText<EasingFunction>("EaseInSine"), std::nullopt);
    EXPECT_EQ(toText(cases[16]), "easeInOutExpo");
    EXPECT_EQ(*jsonString(EasingFunction::none), "\"\"");
    EXPECT_EQ(*decodeJsonText<EasingFunction>("\"easeOutCirc\""), EasingFunction::easeOutCirc);
    EXPECT_EQ(decodeJsonText<EasingFunction>("\"linear \"").error().kind, DecodingErrorKind::dataCorrupted);
}

TEST(EasingFunction, RectangleInterpolationIsOnePointSmaller)
{
    const wren::Rect from{0, 0, 100, 50};
    const wren::Rect to{100, 50, 300, 150};
    // The origin is interpolated as it is, but one is taken off the width and height afterwards.
    // Halfway, the width is (100 + 300) / 2 - 1 = 199 and the height (50 + 150) / 2 - 1 = 99.
    EXPECT_EQ(interpolate(EasingFunction::linear, from, to, 0), (wren::Rect{0, 0, 99, 49}));
    EXPECT_EQ(interpolate(EasingFunction::linear, from, to, 1), (wren::Rect{100, 50, 299, 149}));
    EXPECT_EQ(interpolate(EasingFunction::linear, from, to, 0.5), (wren::Rect{50, 25, 199, 99}));
    // Equal ends still lose the point, whatever the progress, so a rectangle that does not move is
    // not returned unchanged.
    for (const double progress : {0.0, 0.3, 1.0})
        EXPECT_EQ(interpolate(EasingFunction::easeInOutCubic, from, from, progress), (wren::Rect{0, 0, 99, 49}));
}

TEST(EffectType, TextsAreTheExactCaseNames)
{
    const auto cases = allCases<EffectType>();
    ASSERT_EQ(cases.size(), 11u);
    EXPECT_EQ(toText(cases[0]), "none");
    EXPECT_EQ(fromText<EffectType>("followmouse"), EffectType::followmouse);
    EXPECT_EQ(fromText<EffectType>("followMouse"), std::nullopt);
    EXPECT_EQ(*decodeJsonText<EffectType>("\"zoomin\""), EffectType::zoomin);
    EXPECT_EQ(decodeJsonText<EffectType>("\"zoomIn\"").error().kind, DecodingErrorKind::dataCorrupted);
}

TEST(HLJSClassName, TextsAreTheClassNames)
{
    const auto cases = allCases<HLJSClassName>();
    ASSERT_EQ(cases.size(), 29u);
    EXPECT_EQ(toText(cases[0]), "hljs");
    EXPECT_EQ(toText(cases[1]), "hljs-comment");
    EXPECT_EQ(toText(cases[28]), "hljs-strong");
    // The text keeps the underscore and hyphens that the enumerator name drops, so it can't be
    // derived from that name.
    EXPECT_EQ(fromText<HLJSClassName>("hljs-built_in"), HLJSClassName::hljsBuiltIn);
    EXPECT_EQ(fromText<HLJSClassName>("hljs-template-variable"), HLJSClassName::hljsTemplateVariable);
    EXPECT_EQ(fromText<HLJSClassName>("hljs-builtin"), std::nullopt);
    EXPECT_EQ(fromText<HLJSClassName>("HLJS"), std::nullopt);
}

} // namespace
} // namespace corvane
