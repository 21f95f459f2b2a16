/*
 * Checks how background records, and the dynamic-pattern record nested in them, are read from and
 * written to JSON. The tests decode small JSON texts, compare members with their defaults, and
 * encode records to inspect the keys and values produced. Missing members take defaults and an
 * unreadable pattern falls back, while other malformed members fail the whole record with a dotted
 * path to the culprit. The cases share no state, so each one builds its own record or text.
 */
#include "CorvaneCore/model/snapshot/BackgroundAttributes.h"
#include "SnapshotRecordTesting.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvane {
namespace {

using namespace corvane::testing;
using BackgroundType = BackgroundAttributes::BackgroundType;
using DynamicType = DynamicAttributes::DynamicType;

TEST(BackgroundAttributesCoding, EmptyObjectReadsAsDefaults)
{
    // No member is present in the text, so each value below comes from the record's own defaults,
    // including those of the nested records.
    const auto background = decodedOrDefault<BackgroundAttributes>("{}");
    EXPECT_EQ(background.type, BackgroundType::color);
    EXPECT_EQ(background.color.hexString(), "#4B86B4FF");
    EXPECT_EQ(background.alpha, 1);
    EXPECT_EQ(background.borderAttributes.color.hexString(), "#000000FF");
    EXPECT_EQ(background.borderAttributes.width, 0);
    EXPECT_EQ(background.borderAttributes.cornerRadius, 0);
    EXPECT_EQ(background.gradientAttributes.type, GradientAttributes::GradientType::axial);
    EXPECT_TRUE(background.gradientAttributes.colors.empty());
    EXPECT_FALSE(background.imageAttributes.image.has_value());
    EXPECT_EQ(background.dynamicAttributes.dymanicType, DynamicType::simplewaves);
    EXPECT_EQ(background.dynamicAttributes.time, MediaTime::zero());
    EXPECT_EQ(background.dynamicAttributes.primaryColor.hexString(), "#000000FF");
    EXPECT_EQ(background.dynamicAttributes.customName, "");
    // Comparing the two encodings also covers members that have no line of their own above, such
    // as the gradient offsets and the image effects.
    EXPECT_EQ(encodedOrNull(background), encodedOrNull(BackgroundAttributes{}));
}

TEST(BackgroundAttributesCoding, DefaultsWriteEveryKeyAndReadBack)
{
    const Json json = encodedOrNull(BackgroundAttributes{});
    // The keys are compared as an ordered list, so moving a member in the written output fails
    // here even when the values are unchanged.
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"type", "color", "alpha", "borderAttributes", "gradientAttributes",
                                                      "imageAttributes", "dynamicAttributes"}));
    EXPECT_EQ(json["type"], "color");
    EXPECT_EQ(json["color"], "#4B86B4FF");
    // The key is stored as "dymanicType", and this literal pins that spelling together with the
    // nested form of a zero time.
    EXPECT_EQ(json["dynamicAttributes"],
              Json::parse(R"({"dymanicType":"simplewaves","time":{"value":0,"timeScale":1},"primaryColor":"#000000FF","customName":""})"));
    expectStableRoundTrip(BackgroundAttributes{});
    expectStableRoundTrip(DynamicAttributes{});
}

TEST(BackgroundAttributesCoding, NonDefaultBackgroundRoundTrips)
{
    BackgroundAttributes background;
    // The type selects the dynamic part, yet gradient and image members are changed too, so the
    // round trip also covers parts that the selected type does not name.
    background.type = BackgroundType::dynamic;
    background.alpha = 0.5;
    background.gradientAttributes.colors = {Color::hex("#FF0000"), Color::hex("#0000FF80")};
    background.gradientAttributes.offsets = {0, 1};
    background.imageAttributes.drawShadow = true;
    background.dynamicAttributes.dymanicType = DynamicType::custom;
    background.dynamicAttributes.customName = "plasma";
    background.dynamicAttributes.time = {1800, 600};
    expectStableRoundTrip(background);
}

// The stored presets name patterns this record does not know; reading them falls back quietly.
TEST(DynamicAttributesCoding, UnreadablePatternFallsBackToSimpleWaves)
{
    // Each member is spliced in as raw JSON, so the loop covers unknown names, a wrong letter
    // case, null and values that are not strings. The "kept" name shows that the fallback touches
    // the pattern alone and that the rest of the record is still read.
    for (const auto* member : {R"("waves")", "5", "{}", "[]", "true", R"("Colorsbands")", "null"}) {
        const auto text = std::string(R"({"dymanicType":)") + member + R"(,"customName":"kept"})";
        const auto dynamic = decodedOrDefault<DynamicAttributes>(text);
        EXPECT_EQ(dynamic.dymanicType, DynamicType::simplewaves) << text;
        EXPECT_EQ(dynamic.customName, "kept") << text;
    }
    EXPECT_EQ(decodedOrDefault<DynamicAttributes>(R"({"dymanicType":"colorsbands"})").dymanicType, DynamicType::colorsbands);
    EXPECT_EQ(decodedOrDefault<DynamicAttributes>(R"({"dymanicType":"custom"})").dymanicType, DynamicType::custom);
    // The correctly spelt key is not the stored one.
    EXPECT_EQ(decodedOrDefault<DynamicAttributes>(R"({"dynamicType":"custom"})").dymanicType, DynamicType::simplewaves);
}

TEST(DynamicAttributesCoding, DefaultPresetPatternReads)
{
    // Apart from the pattern, the keys in this text are unknown to the record. They are skipped
    // without an error, so "color" does not reach primaryColor, which stays black.
    const auto dynamic = decodedOrDefault<DynamicAttributes>(
        R"({"dymanicType":"waves","startAngle":0,"endAngle":360,"angle":45,"color":"#FFFFFF"})");
    EXPECT_EQ(dynamic.dymanicType, DynamicType::simplewaves);
    EXPECT_EQ(dynamic.time, MediaTime::zero());
    EXPECT_EQ(dynamic.primaryColor.hexString(), "#000000FF");
    EXPECT_EQ(dynamic.customName, "");
}

TEST(DynamicAttributesCoding, OtherMembersStayStrict)
{
    // An absent "time" would give the default, but a "time" object that is present must hold its
    // value, hence the failure at "time.value". In the last case the bad pattern is tolerated and
    // the reported path is that of the numeric customName, which shows that the leniency does not
    // spread to its neighbours.
    for (const auto& [text, path] : std::vector<std::pair<std::string, std::string>>{
             {R"({"time":{}})", "time.value"},
             {R"({"time":{"value":1,"timeScale":1.5}})", "time.timeScale"},
             {R"({"primaryColor":1})", "primaryColor"},
             {R"({"dymanicType":"nonsense","customName":7})", "customName"},
         })
        EXPECT_EQ(decodeFailurePath<DynamicAttributes>(text), path) << text;
}

TEST(BackgroundAttributesCoding, AlphaIsKeptOutsideItsRange)
{
    // Neither reading nor writing clamps: 1.5 and -1.0 come back exactly, so code that uses alpha
    // cannot assume a value from 0 to 1.
    for (const double alpha : {1.5, -1.0}) {
        const auto background = decodedOrDefault<BackgroundAttributes>(Json{{"alpha", alpha}}.dump());
        EXPECT_EQ(background.alpha, alpha);
        EXPECT_EQ(encodedOrNull(background)["alpha"], alpha);
    }
}

TEST(BackgroundAttributesCoding, NestedRecordsStartFromTheirOwnDefaults)
{
    // The gradient text gives just a preset name, yet the result has three colours and an angle of
    // 135, so reading the name fills in the preset's values. The border sets one member and keeps
    // its own defaults for the others.
    const auto background = decodedOrDefault<BackgroundAttributes>(
        R"({"type":"gradient","borderAttributes":{"cornerRadius":20},"gradientAttributes":{"presetName":"axial_luminous-dusk"}})");
    EXPECT_EQ(background.type, BackgroundType::gradient);
    EXPECT_EQ(background.borderAttributes.cornerRadius, 20);
    EXPECT_EQ(background.borderAttributes.color.hexString(), "#000000FF");
    EXPECT_EQ(background.borderAttributes.width, 0);
    EXPECT_EQ(background.borderAttributes.unit, ValueUnit::pixel);
    EXPECT_EQ(background.gradientAttributes.colors.size(), 3u);
    EXPECT_EQ(background.gradientAttributes.angle, 135u);
    EXPECT_EQ(background.color.hexString(), "#4B86B4FF");
    EXPECT_EQ(background.alpha, 1);
}

TEST(BackgroundAttributesCoding, MalformedMembersAtAnyDepthFailTheRecord)
{
    // Each pair holds a text and the path at which decoding must stop. A nested failure carries
    // the names of its enclosing members, so a bad unit in the border is reported as
    // "borderAttributes.unit".
    for (const auto& [text, path] : std::vector<std::pair<std::string, std::string>>{
             {R"({"type":"pattern"})", "type"},
             {R"({"alpha":"1"})", "alpha"},
             {R"({"borderAttributes":{"unit":"percent"}})", "borderAttributes.unit"},
             {R"({"gradientAttributes":{"angle":2.5}})", "gradientAttributes.angle"},
             {R"({"imageAttributes":{"drawShadow":1}})", "imageAttributes.drawShadow"},
             {R"({"imageAttributes":{"imageEffectsAttributes":{"perpectivePoint":[1]}}})",
              "imageAttributes.imageEffectsAttributes.perpectivePoint"},
             {R"({"dynamicAttributes":{"time":{"value":"0"}}})", "dynamicAttributes.time.value"},
             {R"({"dynamicAttributes":[]})", "dynamicAttributes"},
         })
        EXPECT_EQ(decodeFailurePath<BackgroundAttributes>(text), path) << text;
}

TEST(BackgroundAttributesCoding, NonFiniteNumberAtDepthFailsTheWrite)
{
    BackgroundAttributes background;
    // JSON has no form for NaN, so the write must fail and not store a substitute. The error has
    // to climb through two nested records and keep the full path, and the text form of the record
    // must fail as well.
    background.imageAttributes.shadowAttributes.blur = std::numeric_limits<double>::quiet_NaN();
    const auto json = encodeValue(background);
    ASSERT_FALSE(json.has_value());
    EXPECT_EQ(json.error().pathText(), "imageAttributes.shadowAttributes.blur");
    EXPECT_FALSE(jsonString(background).has_value());
}

} // namespace
} // namespace corvane
