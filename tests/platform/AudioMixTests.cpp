/*
 * Checks which volume a track has at a given time after volumes and ramps were set on it, and
 * which settings are refused. Table rows carry their settings as closures made by two helpers; a
 * test applies them to fresh AudioMixInputParameters and then asks for volumes at chosen times.
 * The refusal test starts from one accepted ramp and shows that it survives each refused call. The
 * last test goes through AudioMix, which looks parameters up by track number.
 */
#include "platform/media/AudioMix.h"
#include "tests/platform/MovieTimes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace corvane {
namespace {

using testing::at;
using testing::span;

using Setting = std::function<std::expected<void, AudioMixError>(AudioMixInputParameters&)>;

// Captures its arguments by copy, so a row can be built first and applied later to whichever
// parameters the test creates.
Setting volumeAt(float volume, double seconds)
{
    return [=](AudioMixInputParameters& p) { return p.setVolume(volume, at(seconds)); };
}

Setting ramp(float from, float to, double start, double duration)
{
    return [=](AudioMixInputParameters& p) { return p.setVolumeRamp(from, to, span(start, duration)); };
}

TEST(AudioMixVolume, BeforeInsideAndAfterRamps)
{
    // Before the first setting the volume is 1, and a volume or the end of a ramp holds until the
    // next setting. The ramp from 0.2 to 0.8 starts at 2 and lasts 3 seconds: 4.25 is three
    // quarters through, so 0.2 + 0.75 * 0.6 = 0.65.
    const struct {
        const char* name;
        std::vector<Setting> settings;
        std::vector<std::pair<double, float>> volumes; // seconds, volume
    } cases[] = {
        {"nothing set plays at full volume", {}, {{0, 1}, {100, 1}}},
        {"muted from zero", {volumeAt(0, 0)}, {{0, 0}, {100, 0}}},
        {"full volume until the first setting", {volumeAt(0.5f, 2)}, {{0, 1}, {1.99, 1}, {2, 0.5f}, {9, 0.5f}}},
        {"a ramp interpolates and then holds its end",
         {ramp(0.2f, 0.8f, 2, 3)},
         {{0, 1}, {2, 0.2f}, {3.5, 0.5f}, {4.25, 0.65f}, {5, 0.8f}, {9, 0.8f}}},
        {"between ramps the earlier end holds",
         {ramp(0, 1, 0, 1), ramp(1, 0.5f, 3, 1)},
         {{0.5, 0.5f}, {2, 1}, {3.5, 0.75f}, {4, 0.5f}}},
        {"a volume then a ramp from it", {volumeAt(0.3f, 1), ramp(0.3f, 1, 2, 2)}, {{0.5, 1}, {1.5, 0.3f}, {3, 0.65f}}},
        {"settings given out of order", {volumeAt(0.2f, 5), volumeAt(0.6f, 1)}, {{0, 1}, {2, 0.6f}, {6, 0.2f}}},
        {"the same time set again replaces", {volumeAt(1, 0), volumeAt(0, 0)}, {{0, 0}, {3, 0}}},
        {"a volume where a ramp ends", {ramp(1, 0, 0, 4), volumeAt(0.5f, 4)}, {{2, 0.5f}, {4, 0.5f}}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        AudioMixInputParameters parameters(3);
        // Applied in the listed order, which the rows with out-of-order and repeated times depend
        // on.
        for (const Setting& setting : testCase.settings) ASSERT_TRUE(setting(parameters));
        for (const auto& [seconds, volume] : testCase.volumes) EXPECT_NEAR(parameters.volume(at(seconds)), volume, 1e-6) << seconds;
    }
}

TEST(AudioMixVolume, RefusedSettingsChangeNothing)
{
    // NaN compares false with both 0 and 1, so a check for values below 0 or above 1 alone would
    // let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        Setting setting;
        AudioMixError error;
    } cases[] = {
        {"negative volume", volumeAt(-0.1f, 0), AudioMixError::invalidVolume},
        {"volume above one", ramp(0, 1.5f, 6, 1), AudioMixError::invalidVolume},
        {"NaN volume", volumeAt(nan, 0), AudioMixError::invalidVolume},
        {"indefinite time",
         [](AudioMixInputParameters& p) { return p.setVolume(1, RationalTime::indefinite()); },
         AudioMixError::invalidTimeRange},
        {"negative duration", ramp(0, 1, 6, -1), AudioMixError::invalidTimeRange},
        {"a volume inside the ramp", volumeAt(0.5f, 3), AudioMixError::overlappingRamp},
        {"a ramp starting inside", ramp(0, 1, 3, 4), AudioMixError::overlappingRamp},
        {"a ramp reaching into it", ramp(0, 1, 1, 2), AudioMixError::overlappingRamp},
        {"a ramp around it", ramp(0, 1, 1, 5), AudioMixError::overlappingRamp},
        {"a volume at its start", volumeAt(0.5f, 2), AudioMixError::overlappingRamp},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        AudioMixInputParameters parameters(2);
        // The ramp covers 2 to 4. Rows with bad volumes or durations stay clear of it, at 0 or
        // from 6, so that an overlap cannot be what refuses them.
        ASSERT_TRUE(parameters.setVolumeRamp(1, 0, span(2, 2)));
        const auto result = testCase.setting(parameters);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), testCase.error);
        ASSERT_EQ(parameters.volumeRamps().size(), 1u);
        // Halfway down the ramp from 1 to 0; with the count of one, this shows that the refused
        // setting was neither added nor merged in.
        EXPECT_FLOAT_EQ(parameters.volume(at(3)), 0.5f);
    }
}

// A muted audio comment and a main audio track without parameters.
TEST(AudioMixVolume, TracksWithoutParametersPlayAtFullVolume)
{
    AudioMix mix;
    AudioMixInputParameters comment(3);
    ASSERT_TRUE(comment.setVolume(0, RationalTime::zero()));
    mix.inputParameters.push_back(comment);

    EXPECT_EQ(mix.volume(3, at(1)), 0);
    EXPECT_EQ(mix.volume(2, at(1)), 1);
    EXPECT_EQ(mix.parameters(2), nullptr);
}

} // namespace
} // namespace corvane
