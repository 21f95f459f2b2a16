/*
 * These tests pin down how values are converted between what settings store and what controls
 * show, in both directions. Number transformers answer bad input with zero, while the enumeration
 * ones answer it with an invalid QVariant, so callers have to treat the two differently.
 */
#include "Corvane/panels/ValueTransformers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvane {
namespace {

TEST(ValueTransformersTest, NumbersAsTextAndBack)
{
    const ValueTransformer text = IntToStringValueTransformer();
    // Fractions are cut toward zero, so -12.9 shows as -12 and not -13. A missing value, NaN and
    // even a string of digits all show as 0, since only numbers are accepted on the stored side.
    const struct {
        QVariant stored;
        QString shown;
    } forward[] = {
        {12.9, "12"}, {-12.9, "-12"}, {qint64(7), "7"}, {QVariant(), "0"}, {QStringLiteral("12"), "0"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
    };
    for (const auto& [stored, shown] : forward) EXPECT_EQ(text.transformedValue(stored).toString(), shown) << stored.toString().toStdString();

    // The whole text must be an optional sign followed by digits that fit in 64 bits. Otherwise
    // the result is 0, with no partial reading: "7a" does not give 7. A number such as 24 gives 0
    // too, because this direction accepts only text.
    const struct {
        QVariant shown;
        qint64 stored;
    } reverse[] = {
        {QStringLiteral("-7"), -7}, {QStringLiteral("+7"), 7}, {QStringLiteral("7a"), 0}, {QStringLiteral(""), 0},
        {QStringLiteral("-"), 0}, {QStringLiteral(" 7"), 0}, {QStringLiteral("99999999999999999999"), 0},
        {QStringLiteral("1.5"), 0}, {24, 0},
    };
    for (const auto& [shown, stored] : reverse) EXPECT_EQ(text.reverseTransformedValue(shown).toLongLong(), stored) << shown.toString().toStdString();
}

TEST(ValueTransformersTest, TruncatedIntegers)
{
    const ValueTransformer truncated = TruncatedIntValueTransformer();
    EXPECT_EQ(truncated.transformedValue(2.75).toLongLong(), 2);
    EXPECT_EQ(truncated.transformedValue(-2.75).toLongLong(), -2);
    EXPECT_EQ(truncated.transformedValue(QVariant()).toLongLong(), 0);
    // A double beyond the 64-bit range is held at the largest value, as converting it directly
    // would be undefined.
    EXPECT_EQ(truncated.transformedValue(1e300).toLongLong(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(truncated.reverseTransformedValue(QStringLiteral("3")).toLongLong(), 0);
    EXPECT_EQ(truncated.reverseTransformedValue(19.99).toLongLong(), 19);
}

TEST(ValueTransformersTest, EnumerationsShowTheirTitlesAndStoreTheirRawValues)
{
    // Without translations a title is the key's English text.
    EXPECT_EQ(BackgroundTypeTransformer().transformedValue(QStringLiteral("dynamic")).toString(), "Dynamic");
    // An unknown raw value and a value that is not text both give an invalid QVariant, not a
    // default title.
    EXPECT_FALSE(BackgroundTypeTransformer().transformedValue(QStringLiteral("pattern")).isValid());
    EXPECT_FALSE(BackgroundTypeTransformer().transformedValue(3).isValid());
    EXPECT_EQ(BackgroundTypeTransformer().reverseTransformedValue(QStringLiteral("Image")).toString(), "image");
    // The way back matches titles exactly, so the raw value "image" is refused where the title
    // "Image" is accepted.
    EXPECT_FALSE(BackgroundTypeTransformer().reverseTransformedValue(QStringLiteral("image")).isValid());
    // Here the title cannot be worked out from the raw value, so the two have to be paired
    // explicitly.
    EXPECT_EQ(KeyThemeTransformer().transformedValue(QStringLiteral("symbolgray")).toString(), "Symbols on Gray");
    EXPECT_EQ(KeyThemeTransformer().reverseTransformedValue(QStringLiteral("Dark")).toString(), "dark");
    EXPECT_EQ(PositionTransformer().reverseTransformedValue(QStringLiteral("Middle Right")).toString(), "middleRight");
    EXPECT_EQ(SubtitlesBackgroundTypeTransformer().transformedValue(QStringLiteral("blur")).toString(), "Blur");
    EXPECT_EQ(DynamicTypeTransformer().transformedValue(QStringLiteral("custom")).toString(), "Custom");
}

} // namespace
} // namespace corvane
