/*
 * Checks how AnimationAttributes is written to JSON, read back and turned into frame timing. The
 * JSON side is lopsided: five keys are written, but only duration and frameRate come back, so a
 * record with other change parameters does not survive a round trip. The timing side feeds
 * duration and frameRate to timing(), which yields either whole-number frame figures or a
 * badAnimationParam error. Accepted and refused inputs sit in two parameter tables, and each row
 * runs as its own test.
 */
#include "CorvaneCore/model/snapshot/AnimationAttributes.h"
#include "SnapshotRecordTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace corvane {
namespace {

using namespace corvane::testing;

TEST(AnimationAttributesCoding, DefaultsWriteAllFiveKeysAndReadBack)
{
    const Json json = encodedOrNull(AnimationAttributes{});
    EXPECT_EQ(json, Json::parse(R"({"duration":0,"frameRate":15,"fromValue":0,"toValue":0,"animationDuration":0})"));
    // The comparison with parsed JSON says nothing about the order of the keys, so the order is
    // checked on its own here.
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"duration", "frameRate", "fromValue", "toValue", "animationDuration"}));
    expectStableRoundTrip(AnimationAttributes{});
}

TEST(AnimationAttributesCoding, EmptyObjectReadsAsDefaults)
{
    const auto value = decodedOrDefault<AnimationAttributes>("{}");
    EXPECT_EQ(value.duration, 0);
    EXPECT_EQ(value.frameRate, 15);
    EXPECT_EQ(value.fromValue, 0);
    EXPECT_EQ(value.toValue, 0);
    EXPECT_EQ(value.animationDuration, 0);
}

TEST(AnimationAttributesCoding, ChangeParametersAreWrittenButNeverRead)
{
    AnimationAttributes written;
    written.duration = 2;
    written.frameRate = 7.9;
    written.fromValue = 5;
    written.toValue = 90;
    written.animationDuration = 3;
    const Json json = encodedOrNull(written);
    EXPECT_EQ(json["fromValue"], 5);
    EXPECT_EQ(json["toValue"], 90);
    EXPECT_EQ(json["animationDuration"], 3);

    // The input holds all five keys, so the zeros below come from the reader passing over three of
    // them, not from keys that were absent.
    const auto read = decodeJson<AnimationAttributes>(json);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->duration, 2);
    EXPECT_EQ(read->frameRate, 7.9);
    EXPECT_EQ(read->fromValue, 0);
    EXPECT_EQ(read->toValue, 0);
    EXPECT_EQ(read->animationDuration, 0);
    // Writing the decoded record again gives 0 instead of 90: the loss is permanent once a record
    // has been read and saved.
    EXPECT_EQ(encodedOrNull(*read)["toValue"], 0);
}

TEST(AnimationAttributesCoding, OnlyTheReadKeysAreStrict)
{
    // A string, an array and a boolean in place of numbers do no harm under the three keys that
    // are not read. The same kind of mistake under frameRate or duration fails the whole record
    // and names the key.
    EXPECT_TRUE(decodeJsonText<AnimationAttributes>(R"({"toValue":"ninety","fromValue":[],"animationDuration":true})"));
    EXPECT_EQ(decodeFailurePath<AnimationAttributes>(R"({"frameRate":"15"})"), "frameRate");
    EXPECT_EQ(decodeFailurePath<AnimationAttributes>(R"({"duration":true})"), "duration");
    EXPECT_EQ(decodeFailurePath<AnimationAttributes>("[]"), "the top level");
}

TEST(AnimationAttributesCoding, NonFiniteNumbersFailTheWrite)
{
    AnimationAttributes value;
    value.animationDuration = std::numeric_limits<double>::quiet_NaN();
    const auto json = encodeValue(value);
    ASSERT_FALSE(json.has_value());
    EXPECT_EQ(json.error().pathText(), "animationDuration");
    EXPECT_FALSE(jsonString(value).has_value());
}

struct AttributeTimingCase {
    double duration;
    double frameRate;
    std::int64_t framesPerSecond;
    std::int64_t frameCount;
    std::int64_t frameStep;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AttributeTimingCase. Without it a failing row would be reported as raw bytes.
void PrintTo(const AttributeTimingCase& c, std::ostream* out) { *out << c.duration << " s at " << c.frameRate << " fps"; }

class AnimationTimingTest : public ::testing::TestWithParam<AttributeTimingCase> {};

TEST_P(AnimationTimingTest, FramesFollowTheWholeFrameRate)
{
    const auto& c = GetParam();
    AnimationAttributes attributes;
    attributes.duration = c.duration;
    attributes.frameRate = c.frameRate;
    const auto timing = attributes.timing();
    ASSERT_TRUE(timing.has_value());
    EXPECT_EQ(timing->framesPerSecond, c.framesPerSecond);
    EXPECT_EQ(timing->frameCount, c.frameCount);
    EXPECT_EQ(timing->frameStep, c.frameStep);
    // The length is the product of two rounded-down numbers, so it can fall short of the duration:
    // one second at 7.9 gives 7 * 85 = 595 units of 1/600 s, not 600.
    EXPECT_EQ(timing->totalLength, c.frameCount * c.frameStep);
    EXPECT_DOUBLE_EQ(timing->frameDuration, 1.0 / static_cast<double>(c.framesPerSecond));
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimationTimingTest,
                         ::testing::Values(AttributeTimingCase{0, 15, 15, 0, 40},   // the defaults: no frames
                                           AttributeTimingCase{2, 15, 15, 30, 40},  // 30 frames 40/600 s apart
                                           AttributeTimingCase{1, 7.9, 7, 7, 85},   // whole frames per second
                                           AttributeTimingCase{1.99, 10, 10, 19, 60},
                                           AttributeTimingCase{1, 1, 1, 1, 600},
                                           AttributeTimingCase{1, 600, 600, 600, 1},
                                           AttributeTimingCase{1, 600.9, 600, 600, 1}));

// The pair holds the duration first and the frame rate second.
class AnimationTimingRefusalTest : public ::testing::TestWithParam<std::pair<double, double>> {};

// Frame rates outside 1...600 whole frames would divide by zero or step by zero; they and
// durations without a frame count are refused instead of rendering nonsense.
TEST_P(AnimationTimingRefusalTest, IsBadAnimationParameter)
{
    AnimationAttributes attributes;
    attributes.duration = GetParam().first;
    attributes.frameRate = GetParam().second;
    const auto timing = attributes.timing();
    ASSERT_FALSE(timing.has_value());
    EXPECT_EQ(timing.error().code, CorvaneErrorCode::badAnimationParam);
}

constexpr double animationNan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// The limits apply after the rate is cut to a whole number: 0.5 becomes 0 and is refused, while
// 600.9 passes in the table above and 601 does not. In the last row 2e16 * 300 is 6e18 frames,
// which fits a signed 64-bit integer, but the step of 2 makes the length 1.2e19, which does not.
INSTANTIATE_TEST_SUITE_P(Cases, AnimationTimingRefusalTest,
                         ::testing::Values(std::pair{2.0, 0.5}, std::pair{2.0, 0.0}, std::pair{2.0, -15.0},
                                           std::pair{2.0, 601.0}, std::pair{2.0, 1000.0}, std::pair{2.0, animationNan},
                                           std::pair{2.0, infinity}, std::pair{-1.0, 15.0}, std::pair{animationNan, 15.0},
                                           std::pair{infinity, 15.0}, std::pair{1e300, 15.0},
                                           std::pair{2e16, 300.0})); // the count fits 64 bits, the length does not

} // namespace
} // namespace corvane
