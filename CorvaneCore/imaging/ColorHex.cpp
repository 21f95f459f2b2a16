/*
 * Converts between colours and hex text. Reading strips the text, checks its length and leaves the
 * digits to scanHex and the unpacking to colorFromInteger. Writing emits two digits for each
 * component, in the order red, green, blue, alpha.
 */
#include "CorvaneCore/imaging/ColorHex.h"

#include "CorvaneCore/imaging/ColorValues.h"
#include "CorvaneCore/imaging/HexScanner.h"
#include "CorvaneCore/imaging/PerceivedCharacters.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace corvane {
namespace {

// The low byte of the component times 255, truncated toward zero; 0 when that has no integer.
unsigned componentByte(double value)
{
    // 0.5 gives 127.5, cut to 127 and written 7F; -0.01 gives -2.55, cut to -2, whose low byte is
    // FE.
    const double product = std::trunc(value * 255.0);
    constexpr double limit = 9223372036854775808.0; // 2^63
    // Converting a double outside the 64-bit range to an integer is undefined, so such values are
    // caught before the cast.
    if (!std::isfinite(product) || product < -limit || product >= limit) return 0;
    return static_cast<unsigned>(static_cast<std::uint64_t>(static_cast<std::int64_t>(product)) & 0xFF);
}

} // namespace

RgbaColor colorFromHex(std::string_view text, const RgbaColor& fallback)
{
    const QString hex = bareHexText(text);
    const qsizetype length = static_cast<qsizetype>(perceivedCharacters(hex).size());
    if (length != 6 && length != 8) return fallback;
    return colorFromInteger(scanHex(hex), length == 8);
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
