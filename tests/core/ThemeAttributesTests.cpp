/*
 * Checks how ThemeAttributes is decoded from JSON, encoded again and changed through setAttribute.
 * A theme must have defaultAttributes and each style must have textAttributes; other members may
 * be missing and are then left out when written. The setAttribute tests read their result back
 * through the encoder, so they cover both the entry a class is stored in and the key it is written
 * under.
 */
#include "CorvaneCore/model/theme/ThemeAttributes.h"
#include "SnapshotRecordTesting.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace corvane {
namespace {

using namespace corvane::testing;
using TextAttribute = ThemeAttributes::TextAttribute;

TEST(ThemeAttributesCoding, DefaultThemeWritesOnlyItsDefaultAttributes)
{
    // A theme built in code starts with opaque black as its default colour, unlike one decoded
    // without a colour, which keeps none.
    EXPECT_EQ(encodedOrNull(ThemeAttributes()),
              Json::parse(R"({"defaultAttributes":{"color":"#000000FF","textAttributes":[]}})"));
}

TEST(ThemeAttributesCoding, MissingRequiredKeysAndWrongFormsFailTheTheme)
{
    // Null counts as missing for a required member. Paths join members with dots and add an index
    // for list elements, so a number in the list gives "defaultAttributes.textAttributes[0]". The
    // later cases carry valid defaultAttributes so that only the member under test can fail.
    const struct {
        const char* text;
        const char* path;
    } cases[] = {
        {R"({})", "defaultAttributes"},
        {R"({"defaultAttributes":null})", "defaultAttributes"},
        {R"({"defaultAttributes":{"color":"#FFFFFF"}})", "defaultAttributes.textAttributes"},
        {R"({"defaultAttributes":{"textAttributes":null}})", "defaultAttributes.textAttributes"},
        {R"({"defaultAttributes":{"textAttributes":[]},"comment":{"color":"#FFFFFF"}})", "comment.textAttributes"},
        {R"({"defaultAttributes":{"textAttributes":[]},"keyword":"bold"})", "keyword"},
        {R"({"defaultAttributes":{"textAttributes":[1]}})", "defaultAttributes.textAttributes[0]"},
        {R"({"fontName":3,"defaultAttributes":{"textAttributes":[]}})", "fontName"},
        {R"({"fontSize":"13","defaultAttributes":{"textAttributes":[]}})", "fontSize"},
        {R"([])", "the top level"},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeFailurePath<ThemeAttributes>(c.text), c.path) << c.text;
}

TEST(ThemeAttributesCoding, OnlyDefaultAttributesGivesAThemeWithoutAnyOtherField)
{
    const auto theme = decodedOrDefault<ThemeAttributes>(R"({"defaultAttributes":{"textAttributes":[]}})");
    EXPECT_FALSE(theme.defaultAttributes.color.has_value()); // not black: a missing colour is none
    // Black comes in only when the colour is resolved. The encoding below still has no color key,
    // so loading and saving a theme does not turn a missing colour into black.
    EXPECT_EQ(theme.defaultAttributes.resolvedColor().hexString(), "#000000FF");
    EXPECT_EQ(encodedOrNull(theme), Json::parse(R"({"defaultAttributes":{"textAttributes":[]}})"));
}

TEST(ThemeAttributesCoding, NullAndUnknownMembersAreLeftOutWhenWrittenAgain)
{
    const auto theme = decodedOrDefault<ThemeAttributes>(
        R"({"fontName":"Menlo","fontSize":14,"defaultAttributes":{"color":"#112233","textAttributes":[]},)"
        R"("backgroundColor":"#FFFFFF","comment":null,"background":"#000000","hljs-comment":{"textAttributes":[]},)"
        R"("keyword":{"color":"no colour","textAttributes":["bold","underline"]}})");
    EXPECT_EQ(theme.fontName, "Menlo");
    EXPECT_EQ(theme.fontSize, 14.0);
    EXPECT_FALSE(theme.comment.has_value());
    // Stops the test here if the entry is missing, since the lines below dereference the optional.
    ASSERT_TRUE(theme.keyword.has_value());
    // Unknown members of the theme are dropped, but an unknown name inside textAttributes is kept
    // and written again.
    EXPECT_EQ(theme.keyword->textAttributes, (std::vector<TextAttribute>{TextAttribute::bold(), {"underline"}}));
    EXPECT_EQ(theme.keyword->color->hexString(), "#4C4C4CFF"); // text that is no colour reads as grey

    EXPECT_EQ(keysOf(encodedOrNull(theme)),
              (std::vector<std::string>{"fontName", "fontSize", "defaultAttributes", "backgroundColor", "keyword"}));
    EXPECT_EQ(encodedOrNull(theme)["keyword"]["textAttributes"], Json::parse(R"(["bold","underline"])"));
    expectStableRoundTrip(theme);
}

TEST(ThemeAttributesCoding, StyleMadeWithoutListHasAnEmptyOne)
{
    const ThemeAttributes::Attribute style(std::nullopt);
    EXPECT_FALSE(style.color.has_value());
    EXPECT_TRUE(style.textAttributes.empty());
    EXPECT_EQ(encodedOrNull(style), Json::parse(R"({"textAttributes":[]})"));
}

// Gives each class its own colour, so that a class set into another's entry shows up.
std::string colourOfCase(std::size_t index)
{
    // Seven characters and the terminator fill the buffer exactly. This holds for an index up to
    // 255; a larger one would be cut and could repeat an earlier colour.
    char text[8];
    std::snprintf(text, sizeof text, "#0000%02X", static_cast<unsigned>(index));
    return text;
}

TEST(ThemeAttributesSetAttribute, EachClassSetsItsOwnEntry)
{
    // Must follow the order of the HLJSClassName cases after the first: keys[i] belongs to cases[i
    // + 1]. A new class needs its key at the matching place.
    const std::vector<std::string> keys{
        "comment", "quote",   "variable", "templateVariable", "tag",     "name",     "selectorId",
        "selectorClass", "regexp", "deletion", "number", "builtIn", "literal", "type",
        "params",  "meta",    "link",     "attribute",        "string",  "symbol",   "bullet",
        "addition", "title",  "section",  "keyword",          "selectorTag", "emphasis", "strong"};

    ThemeAttributes theme;
    const auto cases = allCases<HLJSClassName>();
    // Starts at 1 because the first case is hljs, which would replace the default attributes
    // instead of setting an entry of its own.
    for (std::size_t index = 1; index < cases.size(); ++index)
        theme.setAttribute(ThemeAttributes::Attribute(Color::hex(colourOfCase(index))), cases[index]);

    const Json json = encodedOrNull(theme);
    // 28 keys and defaultAttributes make 29 members; two classes sharing one entry would leave
    // fewer.
    ASSERT_EQ(json.size(), 1 + keys.size());
    EXPECT_EQ(json["defaultAttributes"]["color"], "#000000FF");
    // The colours are set without alpha and written with it: "comment", at index 0, was set to
    // #000001 and reads back as #000001FF.
    for (std::size_t index = 0; index < keys.size(); ++index)
        EXPECT_EQ(json[keys[index]]["color"], colourOfCase(index + 1) + "FF") << keys[index];
}

TEST(ThemeAttributesSetAttribute, HljsReplacesOnlyTheDefaultAttributes)
{
    ThemeAttributes theme;
    theme.setAttribute(ThemeAttributes::Attribute(Color::hex("#123456"), std::vector{TextAttribute::italic()}),
                       HLJSClassName::hljs);
    // Comparing the whole object also shows that hljs adds no member of its own.
    EXPECT_EQ(encodedOrNull(theme),
              Json::parse(R"({"defaultAttributes":{"color":"#123456FF","textAttributes":["italic"]}})"));
}

} // namespace
} // namespace corvane
