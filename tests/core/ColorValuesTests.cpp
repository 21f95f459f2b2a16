/*
 * Checks the strict colour readers and the small colour helpers. Texts go through parseHex, which
 * gives no colour for a wrong length where colorFromHex falls back to grey, and integers go
 * through colorFromInteger, which reads their low bits as six or eight digits. Interpolation,
 * replacement of the alpha and random colours are checked on their components. expectColor does
 * most of the comparing and adds a context that names the failing input.
 */
#include "CorvaneCore/imaging/ColorHex.h"
#include "CorvaneCore/imaging/ColorValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace corvane {
namespace {

constexpr double byte(int value) { return value / 255.0; }

void expectColor(const RgbaColor& actual, const RgbaColor& expected, const std::string& context)
{
    EXPECT_DOUBLE_EQ(actual.red, expected.red) << context;
    EXPECT_DOUBLE_EQ(actual.green, expected.green) << context;
    EXPECT_DOUBLE_EQ(actual.blue, expected.blue) << context;
    EXPECT_DOUBLE_EQ(actual.alpha, expected.alpha) << context;
}

struct ParseCase {
    std::string text;
    // Without a value the text must be refused.
    std::optional<RgbaColor> color;
};

class StrictHexReading : public ::testing::TestWithParam<ParseCase> {};

TEST_P(StrictHexReading, ReadsShortAndFullFormsAndRefusesOtherLengths)
{
    const auto& [text, expected] = GetParam();
    const std::optional<RgbaColor> color = parseHex(text);
    ASSERT_EQ(color.has_value(), expected.has_value()) << text;
    // The assertion above leaves the test on a mismatch, so color holds a value whenever expected
    // does.
    if (expected) expectColor(*color, *expected, text);
}

const RgbaColor orange{1, byte(0x88), 0, 1};

// Short forms double each digit, so F80 becomes FF8800 and F808 becomes FF880088. "##F80" loses
// one # and keeps four characters, which count as the form with alpha; the number stops at the
// second #, so alpha is 0 too. "ZZZZZZ" has the length without alpha and stays opaque.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrictHexReading,
    ::testing::Values(ParseCase{"#F80", orange}, ParseCase{"f80", orange},
                      ParseCase{"#F808", RgbaColor{1, byte(0x88), 0, byte(0x88)}},
                      ParseCase{" #ff8800\n", orange}, ParseCase{"#FF880080", RgbaColor{1, byte(0x88), 0, byte(0x80)}},
                      ParseCase{"#12345", std::nullopt}, ParseCase{"", std::nullopt}, ParseCase{"#", std::nullopt},
                      ParseCase{"#FF88001", std::nullopt}, ParseCase{"##F80", RgbaColor{0, 0, 0, 0}},
                      // The number is read up to the first other character: FF88ZZ reads as FF88.
                      ParseCase{"#F8Z", RgbaColor{0, 1, byte(0x88), 1}}, ParseCase{"ZZZZZZ", RgbaColor{0, 0, 0, 1}}));

TEST(StrictHexReading, DiffersFromTheLenientReaderOnlyInLength)
{
    expectColor(colorFromHex("#F80"), RgbaColor{0.3, 0.3, 0.3, 1}, "#F80");
    expectColor(colorFromHex("#12345"), RgbaColor{0.3, 0.3, 0.3, 1}, "#12345");
}

struct IntegerCase {
    std::int64_t value;
    RgbaColor color;
};

class IntegerColors : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerColors, ReadTheLowBitsAsRgbOrRgba)
{
    const auto& [value, expected] = GetParam();
    expectColor(colorFromInteger(value), expected, std::to_string(value));
}

// Values up to 0xFFFFFF are six digits and opaque; 0x1000000 is the first with eight, 01000000,
// hence red 1 / 255 and alpha 0. Negative values count by their two's complement: -256 is
// FFFFFF00. The whole value picks the form before the high bits are dropped: 0x1'0000'0005 reads
// as 00000005 with alpha 5, not as blue 5.
INSTANTIATE_TEST_SUITE_P(
    Values, IntegerColors,
    ::testing::Values(IntegerCase{0xFF8800, orange}, IntegerCase{0xFF880080, RgbaColor{1, byte(0x88), 0, byte(0x80)}},
                      IntegerCase{0, RgbaColor{0, 0, 0, 1}}, IntegerCase{0xFF, RgbaColor{0, 0, 1, 1}},
                      IntegerCase{0xFFFFFF, RgbaColor{1, 1, 1, 1}},
                      IntegerCase{0x1000000, RgbaColor{byte(1), 0, 0, 0}},
                      IntegerCase{-1, RgbaColor{1, 1, 1, 1}},
                      IntegerCase{-256, RgbaColor{1, 1, 1, 0}},
                      // Above 32 bits only the low 32 count, written as eight digits.
                      IntegerCase{0x1'0000'0005, RgbaColor{0, 0, 0, byte(5)}}));

TEST(IntegerColors, AcceptEveryIntegerType)
{
    expectColor(colorFromInteger(std::uint8_t{0x80}), RgbaColor{0, 0, byte(0x80), 1}, "uint8");
    // The sign must be extended past 16 bits: 0xFFFF alone would read as 00FFFF, without red.
    expectColor(colorFromInteger(std::int16_t{-1}), RgbaColor{1, 1, 1, 1}, "int16");
    expectColor(colorFromInteger(0xFF880080u), RgbaColor{1, byte(0x88), 0, byte(0x80)}, "unsigned");
    // Too large for six digits, so the low half is 000000FF and FF is the alpha; a plain 0xFF is
    // blue.
    expectColor(colorFromInteger(std::uint64_t{0xFFFF'FFFF'0000'00FF}), RgbaColor{0, 0, 0, 1}, "uint64");
}

TEST(ColorUtilities, InterpolateEveryComponentWithoutClamping)
{
    const RgbaColor from{0, 0.2, 1, 0};
    const RgbaColor to{1, 0.4, 0, 1};
    expectColor(interpolate(from, to, 0), from, "0");
    expectColor(interpolate(from, to, 1), to, "1");
    expectColor(interpolate(from, to, 0.5), RgbaColor{0.5, 0.3, 0.5, 0.5}, "0.5");
    // A position of 2 runs as far again past the end: 0.2 + 2 × 0.2 = 0.6 and 1 - 2 × 1 = -1.
    expectColor(interpolate(from, to, 2), RgbaColor{2, 0.6, -1, 2}, "2");
}

TEST(ColorUtilities, WithAlphaKeepsTheColour)
{
    expectColor(withAlpha(orange, 0.25), RgbaColor{1, byte(0x88), 0, 0.25}, "alpha");
}

TEST(ColorUtilities, RandomColoursAreOpaqueWholeBytes)
{
    for (int round = 0; round < 20; ++round) {
        const RgbaColor color = randomColor();
        EXPECT_EQ(color.alpha, 1.0);
        for (const double value : {color.red, color.green, color.blue}) {
            EXPECT_GE(value, 0.0);
            EXPECT_LE(value, 1.0);
            // The comparison allows a few units in the last place, since k / 255 × 255 need not
            // come back as exactly k.
            EXPECT_DOUBLE_EQ(value * 255.0, std::round(value * 255.0));
        }
    }
}

} // namespace
} // namespace corvane
