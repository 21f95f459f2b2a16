#include "CorvaneCore/imaging/ColorHex.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace corvane {
namespace {

constexpr RgbaColor fallbackGrey{0.3, 0.3, 0.3, 1.0};

// The number of user-perceived characters (grapheme clusters) of the text.
qsizetype perceivedLength(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0) ++count;
    return count;
}

int hexDigitValue(QChar character)
{
    const char16_t code = character.unicode();
    if (code >= u'0' && code <= u'9') return code - u'0';
    if (code >= u'A' && code <= u'F') return code - u'A' + 10;
    if (code >= u'a' && code <= u'f') return code - u'a' + 10;
    return -1;
}

// As a hexadecimal scanner reads a number: an optional "0X", then the leading run of digits;
// 0 when there is none. The callers pass at most eight characters, so nothing overflows.
std::uint64_t scanHex(const QString& text)
{
    qsizetype index = 0;
    if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'X' || text[1] == u'x')) index = 2;
    std::uint64_t number = 0;
    for (; index < text.size(); ++index) {
        const int digit = hexDigitValue(text[index]);
        if (digit < 0) break;
        number = number * 16 + static_cast<std::uint64_t>(digit);
    }
    return number;
}

double component(std::uint64_t number, int shift) { return static_cast<double>((number >> shift) & 0xFF) / 255.0; }

// The low byte of the component times 255, truncated toward zero; 0 when that has no integer.
unsigned componentByte(double value)
{
    const double product = std::trunc(value * 255.0);
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (!std::isfinite(product) || product < -limit || product >= limit) return 0;
    return static_cast<unsigned>(static_cast<std::uint64_t>(static_cast<std::int64_t>(product)) & 0xFF);
}

} // namespace

RgbaColor colorFromHex(std::string_view text)
{
    QString hex = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed().toUpper();
    if (hex.startsWith(u'#')) hex.remove(0, 1);
    const qsizetype length = perceivedLength(hex);
    if (length != 6 && length != 8) return fallbackGrey;
    const std::uint64_t number = scanHex(hex);
    if (length == 6) return {component(number, 16), component(number, 8), component(number, 0), 1.0};
    return {component(number, 24), component(number, 16), component(number, 8), component(number, 0)};
}

std::string hexString(const RgbaColor& color)
{
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::string text = "#";
    for (const double value : {color.red, color.green, color.blue, color.alpha}) {
        const unsigned byte = componentByte(value);
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

} // namespace corvane
