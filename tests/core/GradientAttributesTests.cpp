/*
 * Checks how a gradient is read from JSON and written back. A known preset name replaces the
 * members that came with it, an unknown one changes nothing, and a malformed member fails the
 * whole read. Failures are looked at in two ways: fromJson() and jsonString() merely give no
 * value, while decodeFailurePath() and encodeValue() also tell which member was at fault.
 */
#include "CorvaneCore/model/snapshot/GradientAttributes.h"
#include "SnapshotRecordTesting.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvane {
namespace {

using namespace corvane::testing;

// In the order of the preset's offsets 0, 0.5 and 1, and with the alpha digits that hexTexts()
// gives.
const std::vector<std::string> luminousDuskColors{"#FFCB70FF", "#C751C0FF", "#4158D0FF"};

TEST(GradientAttributesCoding, EmptyObjectReadsAsDefaultsAndWritesWithoutPresetName)
{
    const auto gradient = GradientAttributes::fromJson("{}");
    ASSERT_TRUE(gradient.has_value());
    EXPECT_FALSE(gradient->presetName.has_value());
    EXPECT_EQ(gradient->type, GradientAttributes::GradientType::axial);
    EXPECT_TRUE(gradient->colors.empty());
    EXPECT_TRUE(gradient->offsets.empty());
    EXPECT_EQ(gradient->angle, 0u);

    // Compared as text, so the order of the members counts too. Empty lists are written, but an
    // absent preset name is left out rather than written as null.
    EXPECT_EQ(gradient->jsonString(), R"({"type":"axial","colors":[],"offsets":[],"angle":0})");
    expectStableRoundTrip(GradientAttributes{});
}

TEST(GradientAttributesCoding, BuiltInPresetNameBringsTheBuiltInStops)
{
    // The second text brings its own type, colours, offsets and angle, and all four must give way
    // to the preset's.
    for (const auto* text : {R"({"presetName":"axial_luminous-dusk"})",
                             R"({"presetName":"axial_luminous-dusk","type":"conic","colors":["#FFFFFF"],)"
                             R"("offsets":[0.25],"angle":12})"}) {
        const auto gradient = decodedOrDefault<GradientAttributes>(text);
        EXPECT_EQ(gradient.presetName, "axial_luminous-dusk") << text;
        EXPECT_EQ(gradient.type, GradientAttributes::GradientType::axial) << text;
        EXPECT_EQ(hexTexts(gradient.colors), luminousDuskColors) << text;
        EXPECT_EQ(gradient.offsets, (std::vector<double>{0, 0.5, 1})) << text;
        EXPECT_EQ(gradient.angle, 135u) << text;
    }
}

TEST(GradientAttributesCoding, PresetGradientWritesItsNameAndStops)
{
    const auto gradient = decodedOrDefault<GradientAttributes>(R"({"presetName":"axial_luminous-dusk"})");
    const Json json = encodedOrNull(gradient);
    // The stops are written beside the name although the name alone would bring them back; a
    // reader that does not know the preset can then still use them, as the next test shows.
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"presetName", "type", "colors", "offsets", "angle"}));
    EXPECT_EQ(json["presetName"], "axial_luminous-dusk");
    EXPECT_EQ(json["colors"].size(), 3u);
}

TEST(GradientAttributesCoding, UnknownPresetNameKeepsWhatWasRead)
{
    // The second name differs from the built-in one only in case, so the lookup is case-sensitive.
    for (const auto* name : {"no-such-gradient", "AXIAL_LUMINOUS-DUSK"}) {
        const auto gradient = decodedOrDefault<GradientAttributes>(
            std::string(R"({"presetName":")") + name + R"(","type":"radial","colors":["#FF0000"],"offsets":[0.5],"angle":7})");
        EXPECT_EQ(gradient.presetName, name);
        EXPECT_EQ(gradient.type, GradientAttributes::GradientType::radial);
        EXPECT_EQ(hexTexts(gradient.colors), (std::vector<std::string>{"#FF0000FF"}));
        EXPECT_EQ(gradient.offsets, (std::vector<double>{0.5}));
        EXPECT_EQ(gradient.angle, 7u);
    }
}

TEST(GradientAttributesCoding, StopsOfDifferentLengthsAreKeptAsTheyAre)
{
    // Three colours with two offsets are no error here, and an angle of 400 is not wrapped to 40.
    // Writing does normalise the form: colours gain their alpha, and whole offsets become 0.0 and
    // 1.0.
    const auto gradient =
        decodedOrDefault<GradientAttributes>(R"({"type":"conic","colors":["#FF0000","#00FF00","#0000FF"],"offsets":[0,1],"angle":400})");
    EXPECT_EQ(gradient.colors.size(), 3u);
    EXPECT_EQ(gradient.offsets.size(), 2u);
    EXPECT_EQ(gradient.angle, 400u);
    EXPECT_EQ(gradient.jsonString(),
              R"({"type":"conic","colors":["#FF0000FF","#00FF00FF","#0000FFFF"],"offsets":[0.0,1.0],"angle":400})");
}

TEST(GradientAttributesCoding, MalformedMembersFailEvenWithAValidPresetName)
{
    // A preset would replace type and angle anyway, yet a bad value in either still fails. The
    // angle must be a whole number of at least 0, and list positions in the path count from 0.
    for (const auto& [text, path] : std::vector<std::pair<std::string, std::string>>{
             {R"({"type":"linear","presetName":"axial_luminous-dusk"})", "type"},
             {R"({"type":1})", "type"},
             {R"({"angle":-10,"presetName":"axial_luminous-dusk"})", "angle"},
             {R"({"angle":13.5})", "angle"},
             {R"({"colors":"#FF0000"})", "colors"},
             {R"({"colors":["#FF0000",3]})", "colors[1]"},
             {R"({"offsets":[0,"1"]})", "offsets[1]"},
             {R"({"presetName":42})", "presetName"},
         })
        EXPECT_EQ(decodeFailurePath<GradientAttributes>(text), path) << text;
}

TEST(GradientAttributesCoding, TextThatDoesNotReadGivesNoGradient)
{
    for (const auto* text : {"", "not json", "[]", R"({"type":"linear"})", "{\"angle\":1"})
        EXPECT_FALSE(GradientAttributes::fromJson(text).has_value()) << text;
}

TEST(GradientAttributesCoding, NonFiniteOffsetGivesNoText)
{
    GradientAttributes gradient;
    // JSON has no way to write NaN. The valid 0 in front makes the reported position prove that
    // the failing element is named, not just the list.
    gradient.offsets = {0, std::numeric_limits<double>::quiet_NaN()};
    EXPECT_FALSE(gradient.jsonString().has_value());
    const auto json = encodeValue(gradient);
    ASSERT_FALSE(json.has_value());
    EXPECT_EQ(json.error().pathText(), "offsets[1]");
}

} // namespace
} // namespace corvane
