#include "CorvaneCore/composition/effects/VideoCommentEffectTiming.h"
#include "CorvaneCore/composition/effects/VideoCommentEffects.h"
#include "tests/core/CameraBubbleTesting.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

using namespace corvane::testing;

// The plain bubble is 200 × 200 at the origin of a 1000 × 800 render area; centred it lies at
// (400, 300); full screen is the 4:3 camera frame fitted into the area, (0, 25, 1000, 750).
constexpr MediaSize renderSize{1000, 800};
constexpr ImageRect atItsPlace{0, 0, 200, 200};
constexpr ImageRect centred{400, 300, 200, 200};
constexpr ImageRect fullScreen{0, 25, 1000, 750};

MediaTime commentSeconds(double value) { return {value * 600, 600}; }

EffectAttributes effect(const std::string& name, double duration, MediaTime enter, MediaTime exit)
{
    EffectAttributes attributes;
    attributes.effectName = name;
    attributes.duration = commentSeconds(duration);
    attributes.enterDuration = enter;
    attributes.exitDuration = exit;
    attributes.enterTimingFunction = EasingFunction::linear;
    attributes.exitTimingFunction = EasingFunction::linear;
    return attributes;
}

EffectAttributes effect(const std::string& name, double duration, double enter = 0, double exit = 0)
{
    return effect(name, duration, commentSeconds(enter), commentSeconds(exit));
}

std::optional<GraphicsImage> applied(const EffectAttributes& attributes, double time)
{
    const auto object = makeVideoCommentEffect(attributes, cameraFace, plainSquareBubble(), renderSize);
    if (!object) return std::nullopt;
    const EffectContext context{RationalTime::fromSeconds(time, 600), RationalTime::fromSeconds(time + 10, 600), true,
                                {}, {}};
    const auto image = object->apply(cameraFrame(), context);
    EXPECT_EQ(object->transform(), AffineTransform{});
    return image;
}

TEST(VideoCommentEffects, MakesTheFourCameraEffectsByTheirExactNames)
{
    for (const char* name : {"appear", "disappear", "hide", "fullscreen"})
        EXPECT_NE(makeVideoCommentEffect(effect(name, 1), cameraFace, plainSquareBubble(), renderSize), nullptr)
            << name;
    for (const char* name : {"zoom", "focus", "none", "Appear", "blur", ""})
        EXPECT_EQ(makeVideoCommentEffect(effect(name, 1), cameraFace, plainSquareBubble(), renderSize), nullptr)
            << name;
}

TEST(VideoCommentEffects, AppearAndDisappearFadeThePlacedBubble)
{
    struct Case {
        const char* name;
        double duration;
        double time;
        double alpha;
    };
    const Case cases[] = {
        {"appear", 2, 0, 0},    {"appear", 2, 1, 0.5},    {"appear", 2, 2, 1},
        {"disappear", 2, 0, 1}, {"disappear", 2, 1, 0.5}, {"disappear", 2, 2, 0},
        // A fade without duration is at its start: 0 / 0 counts as no progress.
        {"appear", 0, 0, 0},    {"disappear", 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.duration) + " at " + std::to_string(c.time));
        const auto bubble = applied(effect(c.name, c.duration), c.time);
        ASSERT_TRUE(bubble);
        expectRectNear(bubble->extent(), atItsPlace);
        EXPECT_NEAR(alphaAt(*bubble, 100, 100), c.alpha, 0.01);
    }
}

TEST(VideoCommentEffects, HideFadesOutStaysAwayAndFadesBackIn)
{
    constexpr double hidden = -1;
    struct Case {
        double duration, enter, exit, time, alpha;
    };
    const Case cases[] = {
        // Longer than 2 s: enter and exit of 0.5 s become 1 s each.
        {3, 0.5, 0.5, 0, 1},
        {3, 0.5, 0.5, 0.5, 0.5},
        {3, 0.5, 0.5, 1, hidden},
        {3, 0.5, 0.5, 1.99, hidden},
        {3, 0.5, 0.5, 2.5, 0.5},
        {3, 0.5, 0.5, 3, 1},
        // 2 s keeps them.
        {2, 0.5, 0.5, 0.25, 0.5},
        {2, 0.5, 0.5, 0.5, hidden},
        {2, 0.5, 0.5, 1.49, hidden},
        {2, 0.5, 0.5, 1.75, 0.5},
        // Without an exit, the fade back in has no length: at the effect's last instant it is at
        // its start, still transparent.
        {2, 0.5, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.duration) + " s at " + std::to_string(c.time));
        const auto bubble = applied(effect("hide", c.duration, c.enter, c.exit), c.time);
        ASSERT_TRUE(bubble) << "a hidden bubble is an empty image, not a missing one";
        if (c.alpha == hidden) {
            EXPECT_TRUE(bubble->isEmpty());
            continue;
        }
        expectRectNear(bubble->extent(), atItsPlace);
        EXPECT_NEAR(alphaAt(*bubble, 100, 100), c.alpha, 0.01);
    }
}

TEST(VideoCommentEffects, FullscreenMovesToTheCentreThenGrowsAndReversesOnExit)
{
    struct Case {
        double duration, enter, exit, time;
        ImageRect extent;
    };
    const Case cases[] = {
        // Enter 1 s: moving during the first half, growing during the second.
        {2, 1, 0.5, 0, atItsPlace},
        {2, 1, 0.5, 0.25, {200, 150, 200, 200}},
        {2, 1, 0.5, 0.5, centred},
        {2, 1, 0.5, 0.75, {200, 162.5, 600, 475}},
        {2, 1, 0.5, 1, fullScreen},
        {2, 1, 0.5, 1.25, fullScreen},
        // Exit 0.5 s from 1.5 s: shrinking at the centre, then moving back.
        {2, 1, 0.5, 1.6, {160, 135, 680, 530}},
        {2, 1, 0.5, 1.75, centred},
        {2, 1, 0.5, 1.875, {200, 150, 200, 200}},
        {2, 1, 0.5, 2, atItsPlace},
        // Longer than 2 s: enter 0.5 s becomes 1 s, so 0.25 s is half-way to the centre.
        {3, 0.5, 0.5, 0.25, {200, 150, 200, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.duration) + " s, enter " + std::to_string(c.enter) + " at " +
                     std::to_string(c.time));
        const auto bubble = applied(effect("fullscreen", c.duration, c.enter, c.exit), c.time);
        ASSERT_TRUE(bubble);
        expectRectNear(bubble->extent(), c.extent);
    }

    // An enter of 3/2 s is halved exactly to 0.75 s (not to 1/2 s), and without an exit the
    // bubble is back at its place at the effect's last instant.
    const EffectAttributes oddEnter = effect("fullscreen", 2, MediaTime{3, 2}, MediaTime{0, 1});
    const std::pair<double, ImageRect> times[] = {
        {0.375, {200, 150, 200, 200}}, {1.125, {200, 162.5, 600, 475}}, {1.9, fullScreen}, {2, atItsPlace}};
    for (const auto& [time, extent] : times) {
        SCOPED_TRACE(time);
        const auto bubble = applied(oddEnter, time);
        ASSERT_TRUE(bubble);
        expectRectNear(bubble->extent(), extent);
    }
}

TEST(VideoCommentEffects, FullscreenNeverGrowsBeyondTheRenderArea)
{
    // Enter and exit times of odd values: every phase's progress stays within [0, 1].
    const std::pair<MediaTime, MediaTime> enterExit[] = {
        {{3, 2}, {1, 2}}, {{1, 2}, {3, 2}}, {{3, 4}, {5, 4}}, {{1, 600}, {0, 1}}};
    for (const auto& [enter, exit] : enterExit) {
        for (double time = 0; time <= 2; time += 0.05) {
            SCOPED_TRACE(std::to_string(int(enter.value)) + "/" + std::to_string(enter.timeScale) + ", " +
                         std::to_string(int(exit.value)) + "/" + std::to_string(exit.timeScale) + " at " +
                         std::to_string(time));
            const auto bubble = applied(effect("fullscreen", 2, enter, exit), time);
            ASSERT_TRUE(bubble);
            const ImageRect extent = bubble->extent();
            EXPECT_GE(extent.minX(), -1e-6);
            EXPECT_GE(extent.minY(), -1e-6);
            EXPECT_LE(extent.width, fullScreen.width + 1e-6);
            EXPECT_LE(extent.height, fullScreen.height + 1e-6);
        }
    }
}

TEST(VideoCommentEffects, EnterAndExitTiming)
{
    // Halving keeps odd values whole; doubling applies only to effects longer than 2 s.
    EXPECT_EQ(half({3, 1}), RationalTime(3, 2));
    EXPECT_EQ(half({1, 1}), RationalTime(1, 2));
    EXPECT_EQ(half(RationalTime::zero()), RationalTime::zero());
    const auto longer = enterExitDurations(effect("hide", 2.5, 0.5, 0.25));
    EXPECT_EQ(longer.enter, RationalTime(1, 1));
    EXPECT_EQ(longer.exit, RationalTime(1, 2));
    const auto exactly = enterExitDurations(effect("hide", 2, 0.5, 0.25));
    EXPECT_EQ(exactly.enter, RationalTime(1, 2));
    EXPECT_EQ(exactly.exit, RationalTime(1, 4));

    EXPECT_DOUBLE_EQ(phaseProgress({3, 1}, {2, 1}), 1);
    EXPECT_DOUBLE_EQ(phaseProgress({-1, 1}, {2, 1}), 0);
    EXPECT_DOUBLE_EQ(phaseProgress(RationalTime::zero(), RationalTime::zero()), 1);
}

TEST(VideoCommentEffects, GiveNoImageWhenTheBubbleCannotBeDrawn)
{
    for (const char* name : {"appear", "disappear", "hide", "fullscreen"}) {
        const auto object =
            makeVideoCommentEffect(effect(name, 2, 0.5, 0.5), cameraFace, plainSquareBubble(), renderSize);
        ASSERT_NE(object, nullptr);
        const EffectContext context{RationalTime::fromSeconds(0.1, 600), RationalTime::zero(), true, {}, {}};
        EXPECT_FALSE(object->apply(GraphicsImage(), context)) << name;
    }
}

} // namespace
} // namespace corvane
