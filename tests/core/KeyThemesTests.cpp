/*
 * Renders key caps in five themes and checks their extent, colour, text position and labels. The
 * parameterised tests take a theme factory and its expected values from ThemeCase, so each runs
 * once per theme; pixel checks go through rendered() and then textBounds(), which finds the text
 * by its brightness. One test compares a whole row of caps with a golden image. The remaining
 * tests build caps and themes directly to check styling, labels and the choice of class.
 */
#include "CorvaneCore/imaging/KeyThemes.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

namespace corvane {
namespace {

// The key colour 0.5 becomes 0.5 * 255 = 127.5, rounded up to 128.
const Rgba8 kGreyPixel{128, 128, 128, 255};
const Rgba8 kBlackPixel{0, 0, 0, 255};

// The pixels of the cap's text: nearly white and opaque.
struct TextBounds {
    // The limits start reversed, so the first text pixel sets all four. With no such pixel maxX
    // stays -1 and found() is false.
    int minX = std::numeric_limits<int>::max();
    int minY = std::numeric_limits<int>::max();
    int maxX = -1;
    int maxY = -1;

    bool found() const { return maxX >= 0; }
    // The maximum is the last pixel inside, hence the + 1: pixels 18 to 21 cover 18 to 22, with
    // the middle at 20.
    double midX() const { return (minX + maxX + 1) / 2.0; }
    double midY() const { return (minY + maxY + 1) / 2.0; }
};

TextBounds textBounds(const Raster& raster)
{
    TextBounds bounds;
    for (int y = 0; y < raster.height(); ++y)
        for (int x = 0; x < raster.width(); ++x) {
            const Rgba8 p = raster.pixel(x, y);
            // Both key colours, 128 and 0, lie below the threshold, so only text counts. Dim edge
            // pixels of a letter are left out too.
            if (p.r > 200 && p.g > 200 && p.b > 200 && p.a > 200) {
                bounds.minX = std::min(bounds.minX, x);
                bounds.minY = std::min(bounds.minY, y);
                bounds.maxX = std::max(bounds.maxX, x);
                bounds.maxY = std::max(bounds.maxY, y);
            }
        }
    return bounds;
}

Raster rendered(const GraphicsImage& image)
{
    auto raster = image.render();
    EXPECT_TRUE(raster.has_value());
    return raster ? *raster : Raster();
}

struct ThemeCase {
    const char* name;
    std::function<std::unique_ptr<BaseKeyTheme>(double)> make;
    // The word themes gray and dark use 1.3 * 40 = 52; the others are square.
    double modifierWidth; // at b = 40
    Rgba8 keyColor;
    bool symbols;
};

// GoogleTest finds this by argument type and prints the name instead of the bytes of the struct.
void PrintTo(const ThemeCase& c, std::ostream* os)
{
    *os << c.name;
}

class KeyThemes : public ::testing::TestWithParam<ThemeCase> {};

TEST_P(KeyThemes, ModifierCaps)
{
    const ThemeCase& c = GetParam();
    auto theme = c.make(40);
    const std::uint32_t modifiers[] = {KeyModifier::command, KeyModifier::option, KeyModifier::control,
                                       KeyModifier::shift, KeyModifier::function};
    for (const std::uint32_t modifier : modifiers) {
        const auto cap = theme->keyImage(modifier);
        ASSERT_TRUE(cap.has_value()) << c.name << " modifier " << modifier;
        EXPECT_EQ(cap->extent(), (ImageRect{0, 0, c.modifierWidth, 40})) << c.name << " modifier " << modifier;
        const Raster pixels = rendered(*cap);
        // The sample lies 6 pixels in from both far edges, past the rounded corner and clear of
        // the text.
        EXPECT_EQ(pixels.pixel(static_cast<int>(c.modifierWidth) - 6, 34), c.keyColor);
        // Rounded corners (radius 4) leave the corner pixel nearly clear.
        EXPECT_LT(pixels.pixel(0, 0).a, 64);

        const TextBounds text = textBounds(pixels);
        ASSERT_TRUE(text.found()) << c.name << " modifier " << modifier;
        if (c.symbols) {
            // Symbols differ in where their ink sits vertically (the control caret is high).
            EXPECT_NEAR(text.midX(), c.modifierWidth / 2, 3) << c.name << " modifier " << modifier;
            EXPECT_GE(text.minY, 4);
            EXPECT_LT(text.maxY, 36);
        } else {
            // The label sits on the 4-pixel insets at the lower left, in a 12-pixel font.
            EXPECT_GE(text.minX, 4);
            EXPECT_LE(text.minX, 6);
            EXPECT_GE(text.minY, 4);
            EXPECT_LT(text.maxY, 4 + 16);
        }
    }
}

TEST_P(KeyThemes, TextCapIsSquareWithTheLetterCentred)
{
    const ThemeCase& c = GetParam();
    // The string picks the text overload. The theme is a temporary that is gone after this
    // statement, so the cap has to stand on its own.
    const auto cap = c.make(40)->keyImage(std::string("A"));
    ASSERT_TRUE(cap.has_value());
    EXPECT_EQ(cap->extent(), (ImageRect{0, 0, 40, 40}));
    const Raster pixels = rendered(*cap);
    EXPECT_EQ(pixels.pixel(34, 34), c.keyColor);
    const TextBounds text = textBounds(pixels);
    ASSERT_TRUE(text.found());
    EXPECT_NEAR(text.midX(), 20, 2);
    // A capital of a 20-pixel font is about 15 pixels high.
    EXPECT_NEAR(text.maxY - text.minY + 1, 15, 3);
}

TEST_P(KeyThemes, InvalidModifiersAndSizesGiveNoCap)
{
    const ThemeCase& c = GetParam();
    auto theme = c.make(40);
    // 3 is 1 + 2 and 17 is 16 + 1: a mask with two bits set gets neither cap nor label, as a cap
    // shows one modifier.
    for (const std::uint32_t modifier : {0U, 3U, 32U, 17U}) {
        EXPECT_FALSE(theme->keyImage(modifier).has_value()) << modifier;
        EXPECT_EQ(theme->label(modifier), "") << modifier;
    }
    // Building a theme with an unusable size succeeds; the refusal comes from keyImage as an empty
    // optional. 1e12 is finite but refused as well.
    for (const double size : {0.0, -10.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e12}) {
        auto odd = c.make(size);
        EXPECT_FALSE(odd->keyImage(KeyModifier::command).has_value()) << size;
        EXPECT_FALSE(odd->keyImage(std::string("A")).has_value()) << size;
    }
}

// All caps in a row as the key-press layer lines them up, over a light backdrop.
TEST_P(KeyThemes, Golden)
{
    const ThemeCase& c = GetParam();
    auto theme = c.make(40);
    GraphicsImage row;
    double x = 0;
    const std::uint32_t modifiers[] = {KeyModifier::command, KeyModifier::option, KeyModifier::control,
                                       KeyModifier::shift, KeyModifier::function};
    std::vector<GraphicsImage> caps;
    for (const std::uint32_t modifier : modifiers) caps.push_back(*theme->keyImage(modifier));
    caps.push_back(*theme->keyImage(std::string("K")));
    for (const GraphicsImage& cap : caps) {
        // Each cap starts 10 pixels after the end of the row so far: with 52-wide caps at 0, 62,
        // 124 and so on.
        row = cap.translated(x, 0).compositedOver(row);
        x = row.extent().maxX() + 10;
    }
    // Cropping gives the backdrop the row's bounds, so the compared picture is exactly as large as
    // the row.
    const GraphicsImage backdrop = GraphicsImage::constantColor({0.85, 0.9, 1, 1}).cropped(row.extent());
    EXPECT_TRUE(matchesGolden(row.compositedOver(backdrop), std::string("keycaps-") + c.name));
}

// The last argument names the tests after the themes. GoogleTest needs such names to be unique and
// free of spaces and dashes.
INSTANTIATE_TEST_SUITE_P(
    Themes, KeyThemes,
    ::testing::Values(
        ThemeCase{"base", [](double b) { return std::make_unique<BaseKeyTheme>(b); }, 40, kGreyPixel, false},
        ThemeCase{"gray", [](double b) { return std::make_unique<GrayKeyTheme>(b); }, 52, kGreyPixel, false},
        ThemeCase{"dark", [](double b) { return std::make_unique<DarkKeyTheme>(b); }, 52, kBlackPixel, false},
        ThemeCase{"symbolgray", [](double b) { return std::make_unique<SymbolGrayKeyTheme>(b); }, 40, kGreyPixel,
                  true},
        ThemeCase{"symboldark", [](double b) { return std::make_unique<SymbolDarkKeyTheme>(b); }, 40, kBlackPixel,
                  true}),
    [](const ::testing::TestParamInfo<ThemeCase>& param) { return std::string(param.param.name); });

TEST(KeyThemeStyling, ConfigureSetsColoursRadiusAndWholePadding)
{
    GrayKeyTheme gray(25);
    KeyImage cap("cmd", {32.5, 25});
    // A tenth of the height 25 gives radius 2.5, while the padding is cut to the whole number 2.
    gray.configure(cap, KeyModifier::command, std::nullopt);
    EXPECT_EQ(cap.cornerRadius, 2.5);
    EXPECT_EQ(cap.paddind, Padding(2));
    EXPECT_EQ(cap.keyColor, (RgbaColor{0.5, 0.5, 0.5, 1}));

    SymbolDarkKeyTheme symbolDark(40);
    KeyImage symbol("x", {40, 40});
    symbol.textAlignement = Position::bottomLeft;
    symbol.fontHeightRatio = 0.3;
    // The alignment and ratio set above are there to be overwritten: this theme sets the centre
    // and 0.5.
    symbolDark.configure(symbol, KeyModifier::shift, std::nullopt);
    EXPECT_EQ(symbol.keyColor, (RgbaColor{0, 0, 0, 1}));
    EXPECT_EQ(symbol.textColor, (RgbaColor{1, 1, 1, 1}));
    EXPECT_EQ(symbol.textAlignement, Position::middleCenter);
    EXPECT_EQ(symbol.fontHeightRatio, 0.5);
    EXPECT_EQ(symbol.paddind, Padding(4));
}

TEST(KeyThemeStyling, LabelsAndSymbols)
{
    GrayKeyTheme words(40);
    SymbolGrayKeyTheme symbols(40);
    EXPECT_EQ(words.label(KeyModifier::command), "cmd");
    EXPECT_EQ(words.label(KeyModifier::option), "opt");
    EXPECT_EQ(words.label(KeyModifier::control), "ctrl");
    EXPECT_EQ(words.label(KeyModifier::shift), "shift");
    EXPECT_EQ(words.label(KeyModifier::function), "fn");
    EXPECT_EQ(symbols.label(KeyModifier::command), "\u2318");
    EXPECT_EQ(symbols.label(KeyModifier::option), "\u2325");
    EXPECT_EQ(symbols.label(KeyModifier::control), "\u2303");
    EXPECT_EQ(symbols.label(KeyModifier::shift), "\u21E7");
    // The symbol theme keeps the word for the function key.
    EXPECT_EQ(symbols.label(KeyModifier::function), "fn");
}

TEST(KeyThemeStyling, RenderedFontFollowsTheHeightRatio)
{
    KeyImage cap("cmd", {52, 40});
    cap.fontHeightRatio = 0.3;
    // The attributes are read after render(): 0.3 of the height 40 gives 12 pixels.
    ASSERT_TRUE(cap.render().has_value());
    EXPECT_EQ(cap.textAttributes.font.pixelSize(), 12);
    EXPECT_EQ(cap.textAttributes.foregroundColor, (RgbaColor{1, 1, 1, 1}));

    KeyImage empty("", {40, 40});
    EXPECT_FALSE(empty.render().has_value());
}

TEST(KeyThemeStyling, OverlayThemeChoosesItsClass)
{
    using KeyTheme = HotKeyAttributes::KeyTheme;
    EXPECT_NE(dynamic_cast<GrayKeyTheme*>(makeKeyTheme(KeyTheme::gray, 40).get()), nullptr);
    // dynamic_cast also accepts derived classes, so passing the check above does not yet fix the
    // exact class.
    EXPECT_EQ(dynamic_cast<SymbolGrayKeyTheme*>(makeKeyTheme(KeyTheme::gray, 40).get()), nullptr);
    EXPECT_NE(dynamic_cast<DarkKeyTheme*>(makeKeyTheme(KeyTheme::dark, 40).get()), nullptr);
    EXPECT_NE(dynamic_cast<SymbolGrayKeyTheme*>(makeKeyTheme(KeyTheme::symbolgray, 40).get()), nullptr);
    EXPECT_NE(dynamic_cast<SymbolDarkKeyTheme*>(makeKeyTheme(KeyTheme::symboldark, 40).get()), nullptr);
    const auto theme = makeKeyTheme(KeyTheme::dark, 40);
    EXPECT_EQ(theme->keyImage(KeyModifier::command)->extent(), (ImageRect{0, 0, 52, 40}));
}

} // namespace
} // namespace corvane
