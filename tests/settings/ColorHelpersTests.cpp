/*
 * Checks the conversions between hex text and RgbaColor, the random colours and the default colour
 * list. Components are fractions from 0 to 1 and a text byte is that fraction of 255, which is why
 * the expected values are written as n/255. Reading never fails outright: bad text still gives a
 * colour, and the table fixes which one.
 */
#include "Corvane/settings/ColorHelpers.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace corvane {
namespace {

// The colour given for text that is not six or eight characters long after trimming and dropping
// one "#".
constexpr RgbaColor wrongLength{0.3, 0.0, 0.3, 1.0};

TEST(ColorHelpersTest, ColorFromHexText)
{
    struct Case {
        const char* text;
        RgbaColor expected;
    };
    const RgbaColor orange{1.0, 128 / 255.0, 0.0, 1.0};
    // The length is checked first, then the digits are read as one number. "12G456" has six
    // characters but yields only 0x12, which lands in the lowest byte: blue 18/255. "0X1234" also
    // has six; the prefix is skipped and 0x1234 gives green 18 and blue 52. Six characters mean
    // alpha 1, while eight take alpha from the last byte, so eight Gs give 0 throughout.
    const std::vector<Case> cases{
        {"#ff8000", orange},
        {"FF8000", orange},
        {"  #FF8000 \n", orange},
        {"#FF800080", {1.0, 128 / 255.0, 0.0, 128 / 255.0}},
        {"#FFF", wrongLength},
        {"##FF8000", wrongLength}, // seven characters once one "#" is dropped
        {"", wrongLength},
        {"#12G456", {0.0, 0.0, 18 / 255.0, 1.0}}, // the scanner stops at the G
        {"0X1234", {0.0, 18 / 255.0, 52 / 255.0, 1.0}},
        {"#GGGGGGGG", {0.0, 0.0, 0.0, 0.0}},
        {"#C0C0C0", {192 / 255.0, 192 / 255.0, 192 / 255.0, 1.0}},
    };
    for (const auto& c : cases) {
        const RgbaColor color = colorFromHexText(QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(color.red, c.expected.red) << c.text;
        EXPECT_DOUBLE_EQ(color.green, c.expected.green) << c.text;
        EXPECT_DOUBLE_EQ(color.blue, c.expected.blue) << c.text;
        EXPECT_DOUBLE_EQ(color.alpha, c.expected.alpha) << c.text;
    }
}

TEST(ColorHelpersTest, HexStringClampsEachComponent)
{
    struct Case {
        RgbaColor color;
        const char* expected;
    };
    // Each component is clamped to 0 to 1, multiplied by 255 and cut to a whole number. 1.2 would
    // otherwise give 306, which is 0x132 and keeps only 32 in a byte. 255.0 is just a fraction far
    // above 1, so it becomes FF, and NaN becomes 00.
    for (const auto& c : {
             Case{{1.0, 0.0, 0.0, 1.0}, "#FF0000FF"},
             Case{{0.5, 0.5, 0.5, 0.5}, "#7F7F7F7F"}, // 127.5 truncates to 7F, not 80
             Case{{1.2, -0.1, 2.0, 1.0}, "#FF00FFFF"}, // 1.2 would wrap to 32 without the clamp
             Case{{-3.0, 255.0, 0.0, 0.0}, "#00FF0000"},
             Case{{std::nan(""), INFINITY, -INFINITY, 1.0}, "#00FF00FF"},
         })
        EXPECT_EQ(colorHexString(c.color), c.expected);

    // Because writing truncates, 192/255 times 255 must not fall even slightly below 192, or C0
    // would come back as BF.
    EXPECT_EQ(colorHexString(colorFromHexText(u"#C0C0C0")), "#C0C0C0FF");
}

TEST(ColorHelpersTest, RandomColorsAreOpaqueWholeBytes)
{
    std::set<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const RgbaColor color = randomColor();
        EXPECT_EQ(color.alpha, 1.0);
        for (const double component : {color.red, color.green, color.blue}) {
            EXPECT_GE(component, 0.0);
            EXPECT_LE(component, 1.0);
            EXPECT_DOUBLE_EQ(std::round(component * 255.0), component * 255.0);
        }
        seen.insert(colorHexString(color));
    }
    // Fifty draws from about 16.7 million colours hardly ever repeat. The limit of 40 leaves room
    // for chance but still catches a generator that is stuck.
    EXPECT_GT(seen.size(), 40u);
}

TEST(ColorHelpersTest, TheColorListHoldsSeventeenNamedColorsInOrder)
{
    const auto list = CorvaneColorList::makeDefault();
    EXPECT_EQ(list.name(), "Corvane");
    QStringList keys;
    QStringList texts;
    for (const auto& [key, color] : list.entries()) {
        keys << key;
        texts << colorHexString(color);
    }
    EXPECT_EQ(keys, (QStringList{"Clear", "Black", "Silver", "Gray", "White", "Maroon", "Red", "Purple", "Fuchsia",
                                 "Green", "Lime", "Olive", "Yellow", "Navy", "Blue", "Teal", "Aqua"}));
    EXPECT_EQ(texts, (QStringList{"#00000000", "#000000FF", "#C0C0C0FF", "#808080FF", "#FFFFFFFF", "#800000FF",
                                  "#FF0000FF", "#800080FF", "#FF00FFFF", "#008000FF", "#00FF00FF", "#808000FF",
                                  "#FFFF00FF", "#000080FF", "#0000FFFF", "#008080FF", "#00FFFFFF"}));
    EXPECT_EQ(list.color(u"Clear"), (RgbaColor{0, 0, 0, 0}));
    EXPECT_EQ(list.color(u"Blue"), (RgbaColor{0, 0, 1, 1}));
    // An unknown name gives no value, which differs from "Clear", a real entry whose alpha is 0.
    EXPECT_EQ(list.color(u"Orange"), std::nullopt);
}

} // namespace
} // namespace corvane
