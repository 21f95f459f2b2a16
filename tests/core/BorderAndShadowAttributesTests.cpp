/*
 * Checks the JSON form of the border and shadow records, and how a border turns its stored width
 * and unit into a line thickness. Defaults, partial texts and malformed members are decoded and
 * compared, and failures are matched by the path they report. The thickness rule is tested with a
 * table of unit, width, size and expected result, which a parameterised test runs case by case.
 */
#include "CorvaneCore/model/snapshot/BorderAttributes.h"
#include "CorvaneCore/model/snapshot/ShadowAttributes.h"
#include "SnapshotRecordTesting.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace corvane {
namespace {

using namespace corvane::testing;

TEST(BorderAttributesCoding, DefaultsWriteEveryKeyAndReadBack)
{
    EXPECT_EQ(encodedOrNull(BorderAttributes{}),
              Json::parse(R"({"color":"#000000FF","width":0,"unit":"pixel","cornerRadius":0})"));
    expectStableRoundTrip(BorderAttributes{});
}

TEST(BorderAttributesCoding, EmptyObjectReadsAsDefaults)
{
    const auto border = decodedOrDefault<BorderAttributes>("{}");
    EXPECT_EQ(border.color.hexString(), "#000000FF");
    EXPECT_EQ(border.width, 0);
    EXPECT_EQ(border.unit, ValueUnit::pixel);
    EXPECT_EQ(border.cornerRadius, 0);
}

TEST(BorderAttributesCoding, CornerRadiusAloneKeepsTheOtherDefaults)
{
    // The unknown key has an array as its value, which shows that unrecognised members are skipped
    // whatever their shape.
    const auto border = decodedOrDefault<BorderAttributes>(R"({"cornerRadius":20,"unknown":[1]})");
    EXPECT_EQ(border.cornerRadius, 20);
    EXPECT_EQ(border.color.hexString(), "#000000FF");
    EXPECT_EQ(border.width, 0);
    EXPECT_EQ(border.unit, ValueUnit::pixel);
}

TEST(BorderAttributesCoding, ProportionalUnitKeepsItsStoredSpelling)
{
    BorderAttributes border;
    // Stored documents use this spelling, so changing the text would make them unreadable: an
    // unknown unit is an error and not a fallback to pixel.
    border.unit = ValueUnit::proportionnal;
    EXPECT_EQ(encodedOrNull(border)["unit"], "proportionnal");
    EXPECT_EQ(decodedOrDefault<BorderAttributes>(R"({"unit":"proportionnal"})").unit, ValueUnit::proportionnal);
}

TEST(BorderAttributesCoding, MalformedMembersFailTheRecord)
{
    // Unit names are matched exactly, including letter case. Numbers are not converted from
    // strings or booleans, so "2" and true both fail.
    for (const auto& [text, path] : std::vector<std::pair<std::string, std::string>>{
             {R"({"unit":"proportional"})", "unit"},
             {R"({"unit":"Pixel"})", "unit"},
             {R"({"width":"2"})", "width"},
             {R"({"color":0})", "color"},
             {R"({"cornerRadius":true})", "cornerRadius"},
         })
        EXPECT_EQ(decodeFailurePath<BorderAttributes>(text), path) << text;
}

TEST(BorderAttributesCoding, ColourWidthRadiusInitialiserMeasuresInPoints)
{
    // The constructor leaves the unit at pixel, so 10 means a thickness of 10 whatever the size,
    // and not 10 percent of a side.
    const BorderAttributes border(Color::hex("#FFFFFF"), 10, 4);
    EXPECT_EQ(border.color.hexString(), "#FFFFFFFF");
    EXPECT_EQ(border.width, 10);
    EXPECT_EQ(border.unit, ValueUnit::pixel);
    EXPECT_EQ(border.cornerRadius, 4);
}

struct WidthCase {
    ValueUnit unit;
    double width;
    wren::Size size;
    double expected;
};

// GoogleTest finds this function by argument-dependent lookup and uses it to print a failing case,
// so it must stay in the same namespace as the struct.
void PrintTo(const WidthCase& c, std::ostream* out)
{
    *out << c.width << ' ' << toText(c.unit) << " of " << c.size.width << "x" << c.size.height;
}

class BorderWidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(BorderWidthTest, GivesTheLineThicknessInPoints)
{
    // The size is passed at call time and is not part of the record, so one stored border can give
    // different thicknesses for different images.
    BorderAttributes border;
    border.unit = GetParam().unit;
    border.width = GetParam().width;
    EXPECT_DOUBLE_EQ(border.widthFor(GetParam().size), GetParam().expected);
}

constexpr double shadowNan = std::numeric_limits<double>::quiet_NaN();

// A proportional width is a percentage of the larger side: 2 on 300 by 100 gives 300 * 2 / 100 =
// 6. With 0.1 the result would be 0.3, which is lifted to 1, and NaN also ends at 1. The minimum
// applies to proportional widths and not to pixel ones, so 0.25 pixel stays 0.25.
INSTANTIATE_TEST_SUITE_P(
    Cases, BorderWidthTest,
    ::testing::Values(WidthCase{ValueUnit::proportionnal, 2, {300, 100}, 6},   // of the larger side
                      WidthCase{ValueUnit::proportionnal, 2, {100, 300}, 6},
                      WidthCase{ValueUnit::proportionnal, 0.1, {300, 100}, 1}, // raised to one point
                      WidthCase{ValueUnit::proportionnal, shadowNan, {300, 100}, 1},
                      WidthCase{ValueUnit::proportionnal, 0, {300, 100}, 0},   // still no line
                      WidthCase{ValueUnit::pixel, 0, {300, 100}, 0},
                      WidthCase{ValueUnit::pixel, 0.25, {300, 100}, 0.25},
                      WidthCase{ValueUnit::pixel, 12, {1, 1}, 12}));

TEST(ShadowAttributesCoding, DefaultsWriteEveryKeyAndReadBack)
{
    const Json json = encodedOrNull(ShadowAttributes{});
    EXPECT_EQ(json, Json::parse(R"({"color":"#000000FF","offset":[0,0],"angle":0,"size":0,"blur":0})"));
    // Checks the key order separately from the values.
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"color", "offset", "angle", "size", "blur"}));
    expectStableRoundTrip(ShadowAttributes{});
}

TEST(ShadowAttributesCoding, EmptyObjectReadsAsDefaults)
{
    const auto shadow = decodedOrDefault<ShadowAttributes>("{}");
    EXPECT_EQ(shadow.color.hexString(), "#000000FF");
    EXPECT_EQ(shadow.offset, (wren::Point{0, 0}));
    EXPECT_EQ(shadow.angle, 0);
    EXPECT_EQ(shadow.size, 0);
    EXPECT_EQ(shadow.blur, 0);
}

TEST(ShadowAttributesCoding, OffsetReadsTheFirstTwoNumbers)
{
    // The offset is an array of x and y. Extra numbers are ignored, but a single number is too few
    // and fails the array as a whole, while a bad element is reported with its index.
    EXPECT_EQ(decodedOrDefault<ShadowAttributes>(R"({"offset":[1,2,3]})").offset, (wren::Point{1, 2}));
    EXPECT_EQ(decodeFailurePath<ShadowAttributes>(R"({"offset":[1]})"), "offset");
    EXPECT_EQ(decodeFailurePath<ShadowAttributes>(R"({"offset":{"x":1,"y":2}})"), "offset");
    EXPECT_EQ(decodeFailurePath<ShadowAttributes>(R"({"offset":[1,"2"]})"), "offset[1]");
}

TEST(ShadowAttributesCoding, NonFiniteNumbersFailTheWrite)
{
    ShadowAttributes shadow;
    // The y value is the second array element, so the error path names "offset[1]" and not a
    // member called y.
    shadow.offset.y = std::numeric_limits<double>::infinity();
    const auto json = encodeValue(shadow);
    ASSERT_FALSE(json.has_value());
    EXPECT_EQ(json.error().pathText(), "offset[1]");
}

} // namespace
} // namespace corvane
