/*
 * Pins down the text form of numbers and booleans in both directions: what scalarText writes, what
 * readScalar accepts, and that the two undo each other. Fixed tables cover the limits of each
 * integer type, the shapes of floating-point text and the inputs that must be refused. Random bit
 * patterns and values around the change of notation then go through writing and reading in turn. A
 * refused text gives an empty optional, which the tables keep apart from a value of zero.
 */
#include "Corvane/scripting/ScalarText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace corvane {
namespace {

using namespace Qt::StringLiterals;

// The read value as decimal text, so that one table holds every integer type.
template <SettingsInteger T>
std::optional<std::string> readInteger(const QString& text)
{
    // T cannot be deduced from the text, so each table row names its own instance and stores it as
    // a plain function pointer.
    const auto value = readScalar<T>(text);
    if (!value) return std::nullopt;
    // to_string takes the 8-bit types as int, so 7 becomes the digit 7 and not the character with
    // that code.
    return std::to_string(*value);
}

// The range is judged on the value, not on the length or the sign. A string of zeros ending in 1
// reads as 1 although it has more digits than the largest uint64, and -0 is accepted for uint8
// while -1 is not. Each type has its limit and the first number beyond it, such as 127 and 128 for
// int8. Digits outside ASCII, white space, points and exponents are refused.
TEST(ScalarTextTests, IntegersReadAnOptionalSignAndDigitsWithinTheirRange)
{
    using Reader = std::optional<std::string> (*)(const QString&);
    const std::nullopt_t fails = std::nullopt;
    const struct {
        const char* type;
        Reader read;
        QString text;
        std::optional<std::string> value;
    } cases[] = {
        {"int8", readInteger<std::int8_t>, "+7", "7"},
        {"int8", readInteger<std::int8_t>, "007", "7"},
        {"int8", readInteger<std::int8_t>, "-128", "-128"},
        {"int8", readInteger<std::int8_t>, "127", "127"},
        {"int8", readInteger<std::int8_t>, "128", fails},
        {"int8", readInteger<std::int8_t>, "300", fails},
        {"int8", readInteger<std::int8_t>, "-129", fails},
        {"int8", readInteger<std::int8_t>, "", fails},
        {"int8", readInteger<std::int8_t>, "+", fails},
        {"int8", readInteger<std::int8_t>, "-", fails},
        {"int8", readInteger<std::int8_t>, " 7", fails},
        {"int8", readInteger<std::int8_t>, "7 ", fails},
        {"int8", readInteger<std::int8_t>, "7.0", fails},
        {"int8", readInteger<std::int8_t>, "1e2", fails},
        {"int8", readInteger<std::int8_t>, "+-7", fails},
        {"int8", readInteger<std::int8_t>, "0x7", fails},
        {"int8", readInteger<std::int8_t>, u"\u0667"_s, fails}, // ARABIC-INDIC DIGIT SEVEN
        {"int8", readInteger<std::int8_t>, u"\uFF17"_s, fails}, // FULLWIDTH DIGIT SEVEN
        {"uint8", readInteger<std::uint8_t>, "255", "255"},
        {"uint8", readInteger<std::uint8_t>, "256", fails},
        {"uint8", readInteger<std::uint8_t>, "-0", "0"},
        {"uint8", readInteger<std::uint8_t>, "-000", "0"},
        {"uint8", readInteger<std::uint8_t>, "-1", fails},
        {"int16", readInteger<std::int16_t>, "-32768", "-32768"},
        {"int16", readInteger<std::int16_t>, "32768", fails},
        {"uint16", readInteger<std::uint16_t>, "65535", "65535"},
        {"uint16", readInteger<std::uint16_t>, "65536", fails},
        {"int32", readInteger<std::int32_t>, "-2147483648", "-2147483648"},
        {"int32", readInteger<std::int32_t>, "2147483648", fails},
        {"uint32", readInteger<std::uint32_t>, "4294967295", "4294967295"},
        {"uint32", readInteger<std::uint32_t>, "4294967296", fails},
        {"int64", readInteger<std::int64_t>, "9223372036854775807", "9223372036854775807"},
        {"int64", readInteger<std::int64_t>, "-9223372036854775808", "-9223372036854775808"},
        {"int64", readInteger<std::int64_t>, "9223372036854775808", fails},
        {"int64", readInteger<std::int64_t>, "-9223372036854775809", fails},
        {"uint64", readInteger<std::uint64_t>, "18446744073709551615", "18446744073709551615"},
        {"uint64", readInteger<std::uint64_t>, "18446744073709551616", fails},
        {"uint64", readInteger<std::uint64_t>, "0000000000000000000000000000001", "1"},
        {"uint64", readInteger<std::uint64_t>, "99999999999999999999999999", fails},
    };
    for (const auto& c : cases) EXPECT_EQ(c.read(c.text), c.value) << c.type << " \"" << c.text.toStdString() << '"';
}

TEST(ScalarTextTests, IntegersAndBooleansAreWrittenPlainly)
{
    // The 8-bit types are character types in C++, so a careless conversion would write one
    // character here instead of -3.
    EXPECT_EQ(scalarText(std::int8_t{-3}), "-3");
    EXPECT_EQ(scalarText(std::uint8_t{200}), "200");
    // The smallest int64 has no positive counterpart, so writing a minus sign and then the negated
    // value would overflow.
    EXPECT_EQ(scalarText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(scalarText(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(scalarText(true), "true");
    EXPECT_EQ(scalarText(false), "false");
}

// The digits are the fewest that read back to the same value. Plain notation holds from 0.0001 up
// to below 1e16, with .0 added to whole numbers; outside that range an exponent of at least two
// digits is used. So 0.0001 stays plain while 0.00001 becomes 1e-05, and 1234567890123456.0 stays
// plain while ten times 1e15 becomes 1e+16.
TEST(ScalarTextTests, FloatingPointTextsAreShortestAndShapedPlainOrWithExponent)
{
    const struct {
        double value;
        QString text;
    } doubles[] = {
        {2.0, "2.0"},
        {0.25, "0.25"},
        {-3.5, "-3.5"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {100.0, "100.0"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {0.000015, "1.5e-05"},
        {1234567890123456.0, "1234567890123456.0"},
        {1e16, "1e+16"},
        {1.5e300, "1.5e+300"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::quiet_NaN(), "nan"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    // Comparing texts also catches the sign of zero, which comparing numbers would miss. A NaN
    // loses its sign.
    for (const auto& c : doubles) EXPECT_EQ(scalarText(c.value), c.text) << c.text.toStdString();

    // A float must be shortened as a float. Widened to double first, 0.1f would come out as
    // 0.10000000149011612 instead of 0.1.
    const struct {
        float value;
        QString text;
    } floats[] = {
        {0.1f, "0.1"},
        {2.0f, "2.0"},
        {16777216.0f, "16777216.0"},
        {1e-5f, "1e-05"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
    };
    for (const auto& c : floats) EXPECT_EQ(scalarText(c.value), c.text) << c.text.toStdString();
}

// The whole text has to be used up, so 1px and a trailing space fail, as does a zero byte in the
// middle. Leading white space is refused too, although strtod would skip it. Hexadecimal is read:
// 0x1p3 is 1 times 2 to the power 3, which is 8. Too large a number gives infinity and is not a
// failure.
TEST(ScalarTextTests, FloatingPointReadsTheWholeTextInTheCLocale)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        QString text;
        std::optional<double> value;
    } cases[] = {
        {"1e3", 1000.0},
        {"2.0", 2.0},
        {"-0.0", -0.0},
        {"+1.5", 1.5},
        {".5", 0.5},
        {"0x1p3", 8.0},
        {"inf", inf},
        {"-INFINITY", -inf},
        {"1e999", inf},
        {"", std::nullopt},
        {" 1", std::nullopt},
        {"\t1", std::nullopt},
        {"\n1", std::nullopt},
        {"1 ", std::nullopt},
        {"1px", std::nullopt},
        {"1,5", std::nullopt},
        {"e3", std::nullopt},
        {QString::fromUtf8("1\0" "2", 3), std::nullopt},
        {u"\u00A01"_s, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto read = readScalar<double>(c.text);
        EXPECT_EQ(read, c.value) << '"' << c.text.toStdString() << '"';
        // -0.0 equals 0.0 in the comparison above, so the sign is checked separately. A missing
        // value on one side has already been reported there.
        if (read && c.value) {
            EXPECT_EQ(std::signbit(*read), std::signbit(*c.value)) << c.text.toStdString();
        }
    }
    // NaN is unequal to itself and so cannot sit in the table. The fallback of 0 makes a refused
    // text fail here.
    EXPECT_TRUE(std::isnan(readScalar<double>("nan").value_or(0)));
    EXPECT_TRUE(std::isnan(readScalar<float>("nan").value_or(0)));
    EXPECT_EQ(readScalar<float>("0.1"), 0.1f);
    EXPECT_EQ(readScalar<float>("3.5e38"), std::numeric_limits<float>::infinity()) << "beyond the 32-bit range";
    EXPECT_EQ(readScalar<float>("1px"), std::nullopt);
}

// Every text written reads back to the same bits, and has the shape of the written form.
template <SettingsFloatingPoint T, class Bits>
void expectRoundTrips(std::mt19937_64& random, int samples)
{
    for (int i = 0; i < samples; ++i) {
        // Random bits, unlike random numbers, also reach subnormals, infinities and NaNs. For
        // float the cast keeps the low 32 bits of each 64-bit draw.
        const auto value = std::bit_cast<T>(static_cast<Bits>(random()));
        const QString text = scalarText(value);
        const auto read = readScalar<T>(text);
        ASSERT_TRUE(read.has_value()) << text.toStdString();
        // Many bit patterns are NaN but all are written as nan, so the bits cannot be expected to
        // come back.
        if (std::isnan(value)) {
            EXPECT_EQ(text, "nan");
            continue;
        }
        // Bits are compared because -0.0 and 0.0 are equal as numbers.
        EXPECT_EQ(std::bit_cast<Bits>(*read), std::bit_cast<Bits>(value)) << text.toStdString();
        // inf has neither a point nor an exponent, so the check on shape leaves it out.
        if (!std::isinf(value)) {
            EXPECT_TRUE(text.contains(u'.') || text.contains(u"e-") || text.contains(u"e+")) << text.toStdString();
        }
    }
}

TEST(ScalarTextTests, EveryFloatingPointTextReadsBackToTheSameValue)
{
    // The fixed seed makes a failure repeatable. The generator is passed by reference, so the
    // float run continues the sequence where the double run stopped.
    std::mt19937_64 random(20261215);
    expectRoundTrips<double, std::uint64_t>(random, 100000);
    expectRoundTrips<float, std::uint32_t>(random, 100000);
    // Values around the switch between plain and exponent notation, and small integers.
    for (int exponent = -8; exponent <= 20; ++exponent) {
        // 9.999999999999999 lies just below the next power of ten, where rounding up a digit would
        // also change the exponent.
        for (const double mantissa : {1.0, 1.5, 9.999999999999999, 2.2250738585072014}) {
            const double value = mantissa * std::pow(10.0, exponent);
            // Takes the value, its negative and the nearest doubles on either side, so that at
            // 1e16 both notations are tried one step apart.
            for (const double signedValue : {value, -value, std::nextafter(value, 0.0), std::nextafter(value, 1e300)})
                EXPECT_EQ(readScalar<double>(scalarText(signedValue)), signedValue) << scalarText(signedValue).toStdString();
            // The largest value here is just under 1e21, well inside the range of float, so
            // narrowing never gives infinity.
            const auto single = static_cast<float>(value);
            EXPECT_EQ(readScalar<float>(scalarText(single)), single) << scalarText(single).toStdString();
        }
    }
}

} // namespace
} // namespace corvane
