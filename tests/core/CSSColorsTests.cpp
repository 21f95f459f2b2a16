/*
 * Checks how CSS colour names and "#" texts become hex strings and colour values. The tests run
 * tables of texts through the name lookup and the two colour readers, and compare the name table
 * with Qt's own colours. Unknown names give opaque black and not an error, and the readers differ
 * in how they treat letter case and short hex forms.
 */
#include "CorvaneCore/imaging/CSSColorTable.h"
#include "CorvaneCore/imaging/CSSColors.h"

#include <QColor>
#include <QStringList>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace corvane {
namespace {

struct NameCase {
    std::string text;
    std::string hex;
};

class CSSNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(CSSNames, GiveTheirHexText)
{
    const auto& [text, hex] = GetParam();
    EXPECT_EQ(CSSColors::hex(text), hex) << text;
}

// Three digits are doubled one by one with their case kept, so "#F0a" becomes "#FF00aa". Names
// must match exactly, so capitals or a leading space give the black fallback.
INSTANTIATE_TEST_SUITE_P(
    Texts, CSSNames,
    ::testing::Values(NameCase{"aliceblue", "#f0f8ff"}, NameCase{"AliceBlue", "#000000"},
                      NameCase{"grey", "#808080"}, NameCase{"gray", "#808080"}, NameCase{"yellowgreen", "#9acd32"},
                      NameCase{"rebeccapurple", "#000000"}, NameCase{"transparent", "#000000"},
                      NameCase{"", "#000000"}, NameCase{" red", "#000000"}, NameCase{"#abc", "#aabbcc"},
                      NameCase{"#F0a", "#FF00aa"}, NameCase{"#aabbcc", "#aabbcc"},
                      // "#" texts of other lengths arrive from user text: unknown, not fatal.
                      NameCase{"#", "#000000"}, NameCase{"#ab", "#000000"}, NameCase{"#abcd", "#000000"},
                      NameCase{"#aabbccdd", "#000000"}));

TEST(CSSNames, TableHoldsTheLevel3KeywordsInOrderWithTheirValues)
{
    std::set<std::string> names;
    std::string previous;
    for (const CSSColorName& entry : cssColorTable) {
        // The strict comparison rules out duplicates as well as wrong order; the empty starting
        // text sorts before the first name. QColor then serves as an independent source for the
        // value, and its name() returns lower-case "#rrggbb", the form the table must use.
        EXPECT_LT(previous, entry.name);
        previous = std::string(entry.name);
        names.insert(previous);
        EXPECT_EQ(QColor(QString::fromUtf8(entry.name.data(), static_cast<qsizetype>(entry.name.size()))).name().toStdString(), entry.hex)
            << entry.name;
    }
    EXPECT_EQ(names.size(), 147u);
}

struct MixedCase {
    std::string text;
    RgbaColor color;
};

class HexOrCSSTexts : public ::testing::TestWithParam<MixedCase> {};

TEST_P(HexOrCSSTexts, ReadHexOrLowerCasedNames)
{
    const auto& [text, expected] = GetParam();
    // Names are lower-cased before the lookup here, but spaces are not trimmed.
    const RgbaColor color = colorFromHexOrCSS(text);
    EXPECT_DOUBLE_EQ(color.red, expected.red) << text;
    EXPECT_DOUBLE_EQ(color.green, expected.green) << text;
    EXPECT_DOUBLE_EQ(color.blue, expected.blue) << text;
    EXPECT_DOUBLE_EQ(color.alpha, expected.alpha) << text;
}

// A short hex form is not doubled on this route: "#F00" gives a grey of 0.3 and not red. In
// "#FF000080" the last pair is the alpha, 0x80 = 128, hence 128 / 255.
INSTANTIATE_TEST_SUITE_P(
    Texts, HexOrCSSTexts,
    ::testing::Values(MixedCase{"Red", RgbaColor{1, 0, 0, 1}}, MixedCase{"red", RgbaColor{1, 0, 0, 1}},
                      MixedCase{" red", RgbaColor{0, 0, 0, 1}}, MixedCase{"#FF000080", RgbaColor{1, 0, 0, 128 / 255.0}},
                      MixedCase{"#F00", RgbaColor{0.3, 0.3, 0.3, 1}}, MixedCase{"WHITE", RgbaColor{1, 1, 1, 1}},
                      MixedCase{"nosuchcolour", RgbaColor{0, 0, 0, 1}}));

TEST(CSSNames, FromCSSIsCaseSensitive)
{
    // This reader does not fold case, so "White" is unknown and turns black, although the mixed
    // reader above accepts "WHITE".
    EXPECT_EQ(colorFromCSS("white"), (RgbaColor{1, 1, 1, 1}));
    EXPECT_EQ(colorFromCSS("White"), (RgbaColor{0, 0, 0, 1}));
    // A short "#" form is doubled first, then read by the lenient reader.
    EXPECT_EQ(colorFromCSS("#fff"), (RgbaColor{1, 1, 1, 1}));
}

} // namespace
} // namespace corvane
