/*
 * Checks the conversion between colours and hexadecimal text in both directions. A table of texts
 * goes through colorFromHex and then hexString, so a row fixes the components read as well as the
 * text written back. Further tests cover the byte values in each component, components that are
 * out of range or not finite, and the JSON form of Color, which is one string. Components are
 * doubles, with byte b standing for b / 255.
 */
#include "CorvaneCore/imaging/ColorHex.h"
#include "CorvaneCore/model/coding/JsonText.h"
#include "CorvaneCore/model/values/Color.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace corvane {
namespace {

// The divisor is a double on purpose: 0x88 gives 136 / 255 = 0.533…, where an integer division
// would give 0 for all bytes below 255.
constexpr double hexByte(int value) { return value / 255.0; }

struct HexCase {
    std::string text;
    RgbaColor color;
    // The normalised form, which can differ from text: "ff0000" comes back as "#FF0000FF".
    std::string written;
};

class HexReading : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexReading, ReadsTheColourAndWritesItBackWithItsAlpha)
{
    const auto& [text, expected, written] = GetParam();
    const RgbaColor color = colorFromHex(text);
    EXPECT_DOUBLE_EQ(color.red, expected.red) << text;
    EXPECT_DOUBLE_EQ(color.green, expected.green) << text;
    EXPECT_DOUBLE_EQ(color.blue, expected.blue) << text;
    EXPECT_DOUBLE_EQ(color.alpha, expected.alpha) << text;
    EXPECT_EQ(hexString(color), written) << text;
}

const RgbaColor red{1, 0, 0, 1};
const RgbaColor grey{0.3, 0.3, 0.3, 1};
const RgbaColor hexOrange{1, hexByte(0x88), 0, 1};

// White space at both ends and one leading # are dropped before the length counts, so "##FF0000"
// still has seven characters and is refused. The digits that are read form one number, not pairs
// in place: "#12G456" stops at 0x12, which is 0x000012 and lands in blue. A leading 0x counts
// towards the six characters but is skipped as a prefix, so "0x00ff" is full blue.
INSTANTIATE_TEST_SUITE_P(
    Texts, HexReading,
    ::testing::Values(
        HexCase{"#FF0000", red, "#FF0000FF"}, HexCase{"ff0000", red, "#FF0000FF"},
        HexCase{"  #ff0000\n", red, "#FF0000FF"}, HexCase{"\t#ff8800 \r\n", hexOrange, "#FF8800FF"},
        HexCase{"#FF000080", {1, 0, 0, hexByte(0x80)}, "#FF000080"},
        HexCase{"#4b86b4", {hexByte(0x4B), hexByte(0x86), hexByte(0xB4), 1}, "#4B86B4FF"},
        // Wrong lengths give the grey 0.3, which writes as 0x4C (76.5 truncated).
        HexCase{"#F00", grey, "#4C4C4CFF"}, HexCase{"", grey, "#4C4C4CFF"}, HexCase{"#FF00000", grey, "#4C4C4CFF"},
        HexCase{"##FF0000", grey, "#4C4C4CFF"}, HexCase{"#12345", grey, "#4C4C4CFF"},
        // The right length is read as far as it holds hexadecimal digits.
        HexCase{"#GG0000", {0, 0, 0, 1}, "#000000FF"}, HexCase{"ZZZZZZ", {0, 0, 0, 1}, "#000000FF"},
        HexCase{"#12G456", {0, 0, hexByte(0x12), 1}, "#000012FF"}, HexCase{"0X00FF", {0, 0, 1, 1}, "#0000FFFF"},
        HexCase{"0x00ff", {0, 0, 1, 1}, "#0000FFFF"}, HexCase{"#555555", {hexByte(0x55), hexByte(0x55), hexByte(0x55), 1}, "#555555FF"},
        // Six user-perceived characters although seven code points: the accent stops the digits.
        HexCase{"FF000\u0301F", {hexByte(0x0F), hexByte(0xF0), 0, 1}, "#0FF000FF"},
        // Full-width digits are characters, not hexadecimal digits.
        HexCase{"\uFF26\uFF26\uFF10\uFF10\uFF10\uFF10", {0, 0, 0, 1}, "#000000FF"}));

TEST(HexWriting, EveryByteOfEveryComponentRoundTrips)
{
    for (int value = 0; value < 256; ++value) {
        const double component = hexByte(value);
        for (int index = 0; index < 4; ++index) {
            // 0.2, 0.4 and 0.6 are 51, 102 and 153 of 255, whole bytes, so the components left
            // alone survive the round trip and the colours can be compared as a whole.
            RgbaColor color{0.2, 0.4, 0.6, 1};
            (index == 0 ? color.red : index == 1 ? color.green : index == 2 ? color.blue : color.alpha) = component;
            const std::string text = hexString(color);
            EXPECT_EQ(hexString(colorFromHex(text)), text) << value;
            EXPECT_EQ(colorFromHex(text), color) << text;
        }
    }
}

TEST(HexWriting, ComponentsWrapTruncateAndNeverStop)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // A component is multiplied by 255, truncated and cut to its low byte. 1.2 gives 306 = 0x132,
    // written 32; -0.1 gives -25.5, truncated to -25, which wraps to 231 = E7; 0.5 gives 127.5,
    // written 7F.
    EXPECT_EQ(hexString({1.2, -0.1, 0.5, 1}), "#32E77FFF");
    EXPECT_EQ(hexString({nan, infinity, -infinity, 1e300}), "#00000000");
    EXPECT_EQ(hexString({1, 1, 1, nan}), "#FFFFFF00");
}

// White and black used to come out as "#555555" (a grey of another colour space), so a white
// subtitle background turned grey after one save. Every colour is written with its components.
TEST(HexWriting, WhiteAndBlackKeepTheirComponents)
{
    EXPECT_EQ(hexString({1, 1, 1, 1}), "#FFFFFFFF");
    EXPECT_EQ(hexString({0, 0, 0, 1}), "#000000FF");
    EXPECT_EQ(Color::fromQColor(Qt::white).hexString(), "#FFFFFFFF");
    EXPECT_EQ(Color::fromQColor(Qt::black).hexString(), "#000000FF");
    // Qt holds this white as hue, saturation and value, so its components are right only after a
    // conversion to RGB.
    EXPECT_EQ(Color::fromQColor(QColor::fromHsvF(0, 0, 1)).hexString(), "#FFFFFFFF");

    Color white = Color::hex("#FFFFFF");
    // Each pass starts from the result of the last, so a small drift per save would add up.
    for (int save = 0; save < 3; ++save) white = *decodeJson<Color>(*encodeValue(white));
    EXPECT_EQ(white.rgba, (RgbaColor{1, 1, 1, 1}));
}

TEST(ColorJson, IsOneHexTextAndAnyTextReads)
{
    EXPECT_EQ(Color().hexString(), "#000000FF");
    EXPECT_EQ(*jsonString(Color::hex("#4b86b4")), "\"#4B86B4FF\"");
    EXPECT_EQ(decodeJsonText<Color>("\"#FF000080\"")->rgba, (RgbaColor{1, 0, 0, hexByte(0x80)}));
    // A string that is no colour is not a decoding error: its nine characters are a wrong length
    // and give the grey.
    EXPECT_EQ(decodeJsonText<Color>("\"no colour\"")->rgba, (RgbaColor{0.3, 0.3, 0.3, 1}));

    // 16711680 is 0xFF0000 in decimal, yet a JSON number is refused, as is an array around a valid
    // text.
    for (const char* text : {"16711680", "null", "{}", "[\"#FF0000\"]"}) {
        const auto color = decodeJsonText<Color>(text);
        ASSERT_FALSE(color.has_value()) << text;
        EXPECT_EQ(color.error().kind, DecodingErrorKind::typeMismatch) << text;
    }
}

} // namespace
} // namespace corvane
