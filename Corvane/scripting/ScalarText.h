#pragma once

#include <QString>

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

namespace corvane {

// The scalar kinds of the settings string and their value texts:
//   Boolean   "true" / "false"; only "true" reads true, any other text reads false.
//   text      the text itself.
//   integers  decimal digits, "-" before a negative value. Read: an optional "+" or "-", then one
//             or more ASCII digits and nothing else, within the type's range; "-0" (any number of
//             zeros) reads 0 into an unsigned type.
//   floating  the shortest text that reads back to the same value of its width. Plain notation
//             while the decimal exponent lies in [-4, 16), always with a digit after the point
//             ("2.0", "0.25", "-0.0", "1234567890123456.0"); outside it exponent notation with a
//             signed exponent of at least two digits ("1e-05", "1.5e+16"); "nan", "inf", "-inf".
//             Read by strtod / strtof in the "C" locale; an empty text, leading white space or
//             characters after the number fail. A text beyond the type's range reads as an infinity
//             and one below it as zero or a subnormal, as the C library gives them.
template <class T>
concept SettingsInteger =
    std::same_as<T, signed char> || std::same_as<T, short> || std::same_as<T, int> || std::same_as<T, long> ||
    std::same_as<T, long long> || std::same_as<T, unsigned char> || std::same_as<T, unsigned short> ||
    std::same_as<T, unsigned> || std::same_as<T, unsigned long> || std::same_as<T, unsigned long long>;

template <class T>
concept SettingsFloatingPoint = std::same_as<T, float> || std::same_as<T, double>;

template <class T>
concept SettingsNumber = SettingsInteger<T> || SettingsFloatingPoint<T>;

template <class T>
concept SettingsScalar = std::same_as<T, bool> || std::same_as<T, QString> || SettingsNumber<T>;

QString scalarText(bool value);
QString scalarText(const QString& value);
QString scalarText(double value);
QString scalarText(float value);
template <SettingsInteger T>
QString scalarText(T value)
{
    if constexpr (std::is_signed_v<T>) return QString::number(static_cast<long long>(value));
    else return QString::number(static_cast<unsigned long long>(value));
}

// A decimal integer's sign and digits, before any range is applied.
struct DecimalInteger {
    bool negative = false;
    std::uint64_t magnitude = 0;
};
// None when the text is not an optional sign and digits, or its magnitude passes 2^64 - 1.
std::optional<DecimalInteger> readDecimalInteger(const QString& text);

std::optional<double> readDouble(const QString& text);
std::optional<float> readFloat(const QString& text);

// The value of a number's text, or none when the text does not read as that type.
template <SettingsNumber T>
std::optional<T> readScalar(const QString& text)
{
    if constexpr (SettingsFloatingPoint<T>) {
        if constexpr (std::same_as<T, double>) return readDouble(text);
        else return readFloat(text);
    } else {
        const auto decimal = readDecimalInteger(text);
        if (!decimal) return std::nullopt;
        if (!decimal->negative) {
            if (decimal->magnitude > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
            return static_cast<T>(decimal->magnitude);
        }
        if constexpr (std::is_unsigned_v<T>) {
            if (decimal->magnitude != 0) return std::nullopt;
            return T{0};
        } else {
            // The most negative value's magnitude is one more than the largest positive value.
            const auto limit = static_cast<std::uint64_t>(std::numeric_limits<T>::max()) + 1;
            if (decimal->magnitude > limit) return std::nullopt;
            if (decimal->magnitude == limit) return std::numeric_limits<T>::min();
            return static_cast<T>(-static_cast<std::int64_t>(decimal->magnitude));
        }
    }
}

} // namespace corvane
