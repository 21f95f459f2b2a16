/*
 * Checks how IntermediateAttributes and its nested ButtonAttributes are read from JSON and written
 * back. Reading starts from the defaults and replaces only the members that are present, while one
 * malformed member fails the whole record. Writing puts out every member, or gives an error that
 * carries the path of the value that cannot be written.
 */
#include "CorvaneCore/model/snapshot/IntermediateAttributes.h"
#include "SnapshotRecordTesting.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvane {
namespace {

using namespace corvane::testing;
using ButtonType = ButtonAttributes::ButtonType;

TEST(IntermediateAttributesCoding, EmptyObjectReadsAsDefaults)
{
    const auto frame = decodedOrDefault<IntermediateAttributes>("{}");
    EXPECT_FALSE(frame.drawButtons);
    EXPECT_FALSE(frame.useThemeColor);
    EXPECT_EQ(frame.color.hexString(), "#4B86B4FF");
    EXPECT_EQ(frame.buttonAttributes.buttonType, ButtonType::macos);
    EXPECT_EQ(frame.buttonAttributes.offset, (wren::Point{12, 8}));
    EXPECT_EQ(frame.buttonAttributes.height, 20);
}

TEST(IntermediateAttributesCoding, DefaultsWriteEveryKeyAndReadBack)
{
    // Members at their default value are written too, so a stored record keeps its look even if a
    // default changes later.
    EXPECT_EQ(encodedOrNull(IntermediateAttributes{}),
              Json::parse(R"({"drawButtons":false,"useThemeColor":false,"color":"#4B86B4FF",)"
                          R"("buttonAttributes":{"buttonType":"macos","offset":[12,8],"height":20}})"));
    expectStableRoundTrip(IntermediateAttributes{});
}

TEST(IntermediateAttributesCoding, ButtonsStartFromTheirOwnDefaults)
{
    // The offset is absent here, so the nested record supplies its own [12,8] although the object
    // around it is present.
    const auto preset = decodedOrDefault<IntermediateAttributes>(R"({"buttonAttributes":{"buttonType":"macos","height":20}})");
    EXPECT_EQ(preset.buttonAttributes.offset, (wren::Point{12, 8}));

    // An offset of zero is a value like any other and must not be taken for a missing one.
    const auto moved = decodedOrDefault<ButtonAttributes>(R"({"offset":[0,0]})");
    EXPECT_EQ(moved.buttonType, ButtonType::macos);
    EXPECT_EQ(moved.offset, (wren::Point{0, 0}));
    EXPECT_EQ(moved.height, 20);
}

TEST(IntermediateAttributesCoding, ButtonsAreKeptWhenNotDrawn)
{
    // Switching the buttons off does not drop their settings: they are read and written as before,
    // ready for when drawButtons is set again.
    const auto frame = decodedOrDefault<IntermediateAttributes>(
        R"({"drawButtons":false,"buttonAttributes":{"buttonType":"close","offset":[4,5],"height":30}})");
    EXPECT_FALSE(frame.drawButtons);
    EXPECT_EQ(frame.buttonAttributes.buttonType, ButtonType::close);
    EXPECT_EQ(encodedOrNull(frame)["buttonAttributes"],
              Json::parse(R"({"buttonType":"close","offset":[4,5],"height":30})"));
}

TEST(IntermediateAttributesCoding, MalformedMembersAtAnyDepthFailTheRecord)
{
    // The expected path leads to the innermost failing member, joined by dots. Enum texts match by
    // exact case, so "Close" fails where "close" reads. Nothing is converted: "20" is no number
    // and 0 is no boolean. A point with one coordinate is reported at the array itself, not at an
    // element.
    for (const auto& [text, path] : std::vector<std::pair<std::string, std::string>>{
             {R"({"buttonAttributes":{"buttonType":"Close"}})", "buttonAttributes.buttonType"},
             {R"({"buttonAttributes":{"buttonType":"minimize"}})", "buttonAttributes.buttonType"},
             {R"({"buttonAttributes":{"buttonType":""}})", "buttonAttributes.buttonType"},
             {R"({"buttonAttributes":{"offset":[12]}})", "buttonAttributes.offset"},
             {R"({"buttonAttributes":{"height":"20"}})", "buttonAttributes.height"},
             {R"({"color":4949940})", "color"},
             {R"({"drawButtons":"true"})", "drawButtons"},
             {R"({"useThemeColor":0})", "useThemeColor"},
         })
        EXPECT_EQ(decodeFailurePath<IntermediateAttributes>(text), path) << text;
}

TEST(IntermediateAttributesCoding, NonFiniteHeightFailsTheWrite)
{
    // JSON has no form for infinity, so the write returns an error.
    IntermediateAttributes frame;
    frame.buttonAttributes.height = std::numeric_limits<double>::infinity();
    const auto json = encodeValue(frame);
    ASSERT_FALSE(json.has_value());
    EXPECT_EQ(json.error().pathText(), "buttonAttributes.height");
}

} // namespace
} // namespace corvane
