/*
 * Checks darker and lighter, which subtract or add a fixed amount to red, green and blue, stop at
 * 0 and 1, and leave alpha alone. Results are always compared as RGB, whatever model the colour
 * came in.
 */
#include "commons/color/ColorShades.h"

#include <gtest/gtest.h>

namespace wren {
namespace {

constexpr double tolerance = 2.0 / 65535; // QColor keeps 16 bits per component: in and out

void expectComponents(const QColor& color, double red, double green, double blue, double alpha)
{
    ASSERT_TRUE(color.isValid());
    EXPECT_NEAR(color.redF(), red, tolerance);
    EXPECT_NEAR(color.greenF(), green, tolerance);
    EXPECT_NEAR(color.blueF(), blue, tolerance);
    EXPECT_NEAR(color.alphaF(), alpha, tolerance);
}

TEST(ColorShadesTest, ComponentsMoveByTheAmountAndStopAtTheLimits)
{
    // Darkening by 0.3 takes red from 0.2 to the limit 0, green from 0.5 to 0.2 and blue from 0.9
    // to 0.6; alpha stays 0.4.
    const QColor color = QColor::fromRgbF(0.2f, 0.5f, 0.9f, 0.4f);
    const struct {
        bool darken;
        double amount;
        double red, green, blue;
    } cases[] = {
        {true, 0.3, 0.0, 0.2, 0.6},
        {false, 0.3, 0.5, 0.8, 1.0},
        {true, 0.0, 0.2, 0.5, 0.9},
        {false, 1.0, 1.0, 1.0, 1.0},
        {true, 1.0, 0.0, 0.0, 0.0},
        {true, -0.3, 0.5, 0.8, 1.0}, // a negative amount still ends inside 0...1
        {false, -0.3, 0.0, 0.2, 0.6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.darken ? "darker " : "lighter ") << c.amount);
        const QColor result = c.darken ? darker(color, c.amount) : lighter(color, c.amount);
        expectComponents(result, c.red, c.green, c.blue, 0.4);
        EXPECT_EQ(result.spec(), QColor::Rgb);
    }
}

TEST(ColorShadesTest, OtherColourModelsAreShadedInRgb)
{
    // In RGB this is (0.5, 0, 0), so adding 0.25 gives (0.75, 0.25, 0.25). Raising the HSV value
    // instead would leave green and blue at 0.
    const QColor hsv = QColor::fromHsvF(0.0f, 1.0f, 0.5f); // dark red
    expectComponents(lighter(hsv, 0.25), 0.75, 0.25, 0.25, 1.0);
}

TEST(ColorShadesTest, AnInvalidColourGivesTheEmptyColour)
{
    EXPECT_FALSE(darker(QColor(), 0.1).isValid());
    EXPECT_FALSE(lighter(QColor(), 0.1).isValid());
}

} // namespace
} // namespace wren
