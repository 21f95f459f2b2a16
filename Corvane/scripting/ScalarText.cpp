/*
 * Turns settings values into text and back without regard to the process's locale. floatingText()
 * takes the shortest digits from std::to_chars and lays them out again in plain notation when the
 * exponent allows. Reading goes through readFloating(), which uses the C library's parser in a
 * fixed locale, or through readDecimalInteger(), which leaves the target type's range to
 * readScalar().
 */
#include "Corvane/scripting/ScalarText.h"

#include <QByteArray>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <string_view>

namespace corvane {
namespace {

// Exponents of ten written in plain notation; outside them exponent notation is shorter.
constexpr int smallestPlainExponent = -4;
constexpr int largestPlainExponent = 15;

template <SettingsFloatingPoint T>
QString floatingText(T value)
{
    if (std::isnan(value)) return QStringLiteral("nan");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    // The shortest digits that read back to the same value, as "-d.ddde+XX".
    std::array<char, 64> buffer{};
    // A double as long as -1.7976931348623157e+308 takes 24 characters, so the buffer cannot run
    // out and the error code needs no check.
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    const std::string_view scientific(buffer.data(), static_cast<std::size_t>(written.ptr - buffer.data()));
    const auto exponentAt = scientific.find('e');
    int exponent = 0;
    // std::from_chars takes a minus but no plus, so a plus is stepped over: "1.5e+16" is read from
    // "16", "1e-05" from "-05".
    std::from_chars(scientific.data() + exponentAt + (scientific[exponentAt + 1] == '+' ? 2 : 1),
                    scientific.data() + scientific.size(), exponent);
    if (exponent < smallestPlainExponent || exponent > largestPlainExponent) return QString::fromLatin1(scientific);

    const bool negative = scientific.front() == '-';
    std::string digits;
    for (const char c : scientific.substr(negative ? 1 : 0, exponentAt - (negative ? 1 : 0)))
        if (c != '.') digits += c;
    std::string plain = negative ? "-" : "";
    if (exponent < 0) {
        plain += "0.";
        // 2.5e-03 has the digits "25" and exponent -3, so two zeros go in and the text is
        // "0.0025".
        plain.append(static_cast<std::size_t>(-exponent - 1), '0');
        plain += digits;
    } else {
        const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
        // 1.5e+03 has two digits for four integer places, so it is padded to "1500.0"; 1.2345e+02
        // takes the other branch and becomes "123.45".
        if (digits.size() <= integerDigits) {
            plain += digits;
            plain.append(integerDigits - digits.size(), '0');
            plain += ".0";
        } else {
            plain += digits.substr(0, integerDigits);
            plain += '.';
            plain += digits.substr(integerDigits);
        }
    }
    return QString::fromLatin1(plain);
}

locale_t cNumericLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

bool startsWithWhiteSpace(const QString& text)
{
    static constexpr std::u16string_view whiteSpace = u" \t\n\v\f\r";
    return whiteSpace.find(text.front().unicode()) != std::u16string_view::npos;
}

template <SettingsFloatingPoint T>
std::optional<T> readFloating(const QString& text)
{
    // The C library would skip leading white space by itself, so it is refused here. The empty
    // check comes first because front() needs a character.
    if (text.isEmpty() || startsWithWhiteSpace(text)) return std::nullopt;
    // A text holding a NUL stops the C library early, and so fails the whole-text check below.
    const QByteArray bytes = text.toUtf8();
    char* end = nullptr;
    T value{};
    if constexpr (std::same_as<T, double>) value = strtod_l(bytes.constData(), &end, cNumericLocale());
    else value = strtof_l(bytes.constData(), &end, cNumericLocale());
    if (end != bytes.constData() + bytes.size()) return std::nullopt;
    return value;
}

} // namespace

QString scalarText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QString scalarText(const QString& value) { return value; }

QString scalarText(double value) { return floatingText(value); }

QString scalarText(float value) { return floatingText(value); }

std::optional<DecimalInteger> readDecimalInteger(const QString& text)
{
    DecimalInteger result;
    qsizetype at = 0;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        result.negative = text.front() == u'-';
        at = 1;
    }
    if (at == text.size()) return std::nullopt;
    for (; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - u'0');
        // Tested before multiplying, as the product would wrap. With 1844674407370955161 read so
        // far, a 5 gives exactly 2^64 - 1 and passes, while a 6 is refused.
        if (result.magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        result.magnitude = result.magnitude * 10 + digit;
    }
    return result;
}

std::optional<double> readDouble(const QString& text) { return readFloating<double>(text); }

std::optional<float> readFloat(const QString& text) { return readFloating<float>(text); }

} // namespace corvane
