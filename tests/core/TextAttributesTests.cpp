/*
 * Checks how TextAttributes is read from JSON, written back and asked for its names. Input that
 * should load goes through decodedOrDefault, input that should fail goes through
 * decodeFailurePath, and encodedOrNull gives the JSON to compare. The two names are optionals in
 * which an empty string and an absent value are different states: they are written differently,
 * yet both count as no name when queried.
 */
#include "CorvaneCore/model/snapshot/TextAttributes.h"
#include "SnapshotRecordTesting.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using namespace corvane::testing;

TEST(TextAttributesCoding, EmptyOrNullMembersReadAsDefaults)
{
    for (const auto* text : {"{}", R"({"fontName":null,"theme":null,"fontSize":null,"padding":null,"language":null})"}) {
        const auto attributes = decodedOrDefault<TextAttributes>(text);
        EXPECT_EQ(attributes.fontName, std::optional<std::string>("")) << text;
        EXPECT_EQ(attributes.fontSize, 13) << text;
        EXPECT_EQ(attributes.padding, Padding(10)) << text;
        EXPECT_EQ(attributes.language, "") << text;
        EXPECT_EQ(attributes.theme, std::optional<std::string>("")) << text;
        // Empty names are still written, as "", and the single padding value 10 comes out as four
        // separate edges.
        EXPECT_EQ(encodedOrNull(attributes),
                  Json::parse(R"({"fontName":"","fontSize":13,"padding":{"top":10,"leading":10,"bottom":10,"trailing":10},)"
                              R"("language":"","theme":""})"))
            << text;
    }
    expectStableRoundTrip(TextAttributes{});
}

TEST(TextAttributesCoding, AbsentNamesAreNotWritten)
{
    TextAttributes attributes;
    attributes.fontName.reset();
    attributes.theme.reset();
    // Comparing vectors fixes the order of the keys as well as their presence.
    EXPECT_EQ(keysOf(encodedOrNull(attributes)), (std::vector<std::string>{"fontSize", "padding", "language"}));
    EXPECT_EQ(attributes.themeName(), "");
    EXPECT_EQ(attributes.nonEmptyFontName(), std::nullopt);
}

TEST(TextAttributesCoding, NamesFallBackOnlyWhenEmptyOrAbsent)
{
    // A single character, "M", is already enough to count as a name; there is no check that such a
    // font exists.
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> cases{
        {std::nullopt, std::nullopt}, {"", std::nullopt}, {"M", "M"}, {"Fira Code", "Fira Code"}};
    for (const auto& [fontName, expected] : cases) {
        TextAttributes attributes;
        attributes.fontName = fontName;
        EXPECT_EQ(attributes.nonEmptyFontName(), expected);
    }
    TextAttributes themed;
    themed.theme = "xcode-dark";
    EXPECT_EQ(themed.themeName(), "xcode-dark");
}

TEST(TextAttributesCoding, ValuesAreStoredAsTheyCome)
{
    // Zero and negative sizes are neither clamped nor replaced by the default of 13.
    for (const double size : {0.0, -4.0}) {
        const auto attributes = decodedOrDefault<TextAttributes>(Json{{"fontSize", size}}.dump());
        EXPECT_EQ(attributes.fontSize, size);
    }
    // The long fractions are compared exactly, so storing them in single precision would fail
    // here.
    const auto preset = decodedOrDefault<TextAttributes>(
        R"({"fontName":"Monaco","theme":"xcode-dark","fontSize":20.715422086505917,"language":"swift",)"
        R"("padding":{"top":36.43612472139025,"leading":36.43612472139025,"bottom":36.43612472139025,"trailing":36.43612472139025}})");
    EXPECT_EQ(preset.fontName, "Monaco");
    EXPECT_EQ(preset.theme, "xcode-dark");
    EXPECT_EQ(preset.fontSize, 20.715422086505917);
    EXPECT_EQ(preset.language, "swift");
    EXPECT_EQ(preset.padding, Padding(36.43612472139025));
}

TEST(TextAttributesCoding, MalformedMembersFailTheRecord)
{
    // A padding of the wrong form is reported as "padding", while a bad edge inside a proper
    // object adds its own name, as in "padding.top".
    for (const auto& [text, path] : std::vector<std::pair<std::string, std::string>>{
             {R"({"fontName":12})", "fontName"},
             {R"({"fontSize":"20"})", "fontSize"},
             {R"({"padding":"10"})", "padding"},
             {R"({"padding":{"top":true}})", "padding.top"},
             {R"({"language":["python"]})", "language"},
             {R"({"theme":false})", "theme"},
         })
        EXPECT_EQ(decodeFailurePath<TextAttributes>(text), path) << text;
}

} // namespace
} // namespace corvane
