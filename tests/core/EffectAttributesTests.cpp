/*
 * Pins the JSON form of EffectAttributes in both directions. Writing puts out defaults too, while
 * reading fills in absent keys, so a short record and a full one can describe the same effect. A
 * key that is present but malformed fails the whole record, and the error carries the path of the
 * offending element, which the last two tests compare as text.
 */
#include "CorvaneCore/model/movie/EffectAttributes.h"
#include "SnapshotRecordTesting.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvane {
namespace {

using namespace corvane::testing;

TEST(EffectAttributesCoding, DefaultsWriteEveryKeyAndReadBack)
{
    EXPECT_EQ(encodedOrNull(EffectAttributes{}), Json::parse(R"({
        "effectName": "",
        "startTime": {"value": 0, "timeScale": 1},
        "duration": {"value": 0, "timeScale": 1},
        "enterDuration": {"value": 0, "timeScale": 1},
        "exitDuration": {"value": 0, "timeScale": 1},
        "enterTimingFunction": "",
        "exitTimingFunction": "",
        "rectValues": [], "pointValues": [], "floatValues": [], "properties": {}})"));
    expectStableRoundTrip(EffectAttributes{});
}

TEST(EffectAttributesCoding, NameAloneKeepsEveryOtherDefault)
{
    // Absent times must read as 0 over 1, the same as a default-constructed value, and not as a
    // zero time scale.
    const auto effect = decodedOrDefault<EffectAttributes>(R"({"effectName":"zoom"})");
    EXPECT_EQ(effect.effectName, "zoom");
    EXPECT_EQ(effect.startTime, (MediaTime{0, 1}));
    EXPECT_EQ(effect.duration, (MediaTime{0, 1}));
    EXPECT_EQ(effect.enterTimingFunction, EasingFunction::none);
    EXPECT_TRUE(effect.rectValues.empty());
}

TEST(EffectAttributesCoding, ListsAndCurvesSurviveTheRoundTrip)
{
    EffectAttributes effect;
    effect.effectName = "move";
    effect.startTime = {1200, 600};
    effect.enterDuration = {1, 2};
    effect.enterTimingFunction = EasingFunction::easeInOutSine;
    effect.exitTimingFunction = EasingFunction::easeOutExpo;
    effect.rectValues = {{0.25, 0.25, 0.5, 0.5}, {0, 0, 1, 1}, {0.1, 0.2, 0.3, 0.4}};
    effect.pointValues = {{0.1, 0.9}, {0.5, 0.5}};
    effect.floatValues = {0.5, 12};
    effect.properties = {{"label", "intro"}};

    const Json json = encodedOrNull(effect);
    EXPECT_EQ(json["enterTimingFunction"], "easeInOutSine");
    // A rectangle is written as two pairs, origin then size, so {0.25, 0.25, 0.5, 0.5} becomes
    // [[0.25,0.25],[0.5,0.5]].
    EXPECT_EQ(json["rectValues"][0], Json::parse("[[0.25,0.25],[0.5,0.5]]"));
    const auto again = decodeJson<EffectAttributes>(json);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->rectValues, effect.rectValues);
    EXPECT_EQ(again->pointValues, effect.pointValues);
    EXPECT_EQ(again->floatValues, effect.floatValues);
    EXPECT_EQ(again->enterTimingFunction, EasingFunction::easeInOutSine);
    EXPECT_EQ(again->exitTimingFunction, EasingFunction::easeOutExpo);
    EXPECT_EQ(again->startTime, (MediaTime{1200, 600}));
    EXPECT_EQ(again->properties, effect.properties);
}

TEST(EffectAttributesCoding, MalformedMembersFailTheRecord)
{
    // Each path leads to the innermost value that could not be read. In [[[0,0],[1]]] the size
    // pair is too short, giving rectValues[0][1]; a flat [0,0,1,1] already fails at its first
    // number, where a pair is expected, giving rectValues[0][0]. A missing required key is named
    // as if it were there, as in startTime.value.
    for (const auto& [text, path] : std::vector<std::pair<std::string, std::string>>{
             {R"({"enterTimingFunction":"easeinoutsine"})", "enterTimingFunction"},
             {R"({"exitTimingFunction":"none"})", "exitTimingFunction"},
             {R"({"floatValues":[0.5,"1"]})", "floatValues[1]"},
             {R"({"rectValues":[[[0,0],[1]]]})", "rectValues[0][1]"},
             {R"({"rectValues":[[0,0,1,1]]})", "rectValues[0][0]"},
             {R"({"pointValues":[[0.5]]})", "pointValues[0]"},
             {R"({"startTime":{"timeScale":600}})", "startTime.value"},
             {R"({"duration":{"value":1,"timeScale":0.5}})", "duration.timeScale"},
             {R"({"effectName":5})", "effectName"},
             {R"({"properties":[]})", "properties"},
         })
        EXPECT_EQ(decodeFailurePath<EffectAttributes>(text), path) << text;
}

TEST(EffectAttributesCoding, NonFiniteNumbersFailTheWrite)
{
    EffectAttributes effect;
    effect.rectValues = {{0, 0, 1, 1}, {0, 0, std::numeric_limits<double>::infinity(), 1}};
    const auto json = encodeValue(effect);
    ASSERT_FALSE(json.has_value());
    // JSON has no infinity, so writing has to fail. The path reads as second rectangle, size pair,
    // width.
    EXPECT_EQ(json.error().pathText(), "rectValues[1][1][0]");
}

} // namespace
} // namespace corvane
