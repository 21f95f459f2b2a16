/*
 * Converts a model colour between its RGBA components, hex text, QColor and JSON; the JSON coding
 * goes through the same hex functions as other callers.
 */
#include "CorvaneCore/model/values/Color.h"

#include "CorvaneCore/imaging/ColorHex.h"

namespace corvane {

Color::Color() : rgba{0, 0, 0, 1} {}

Color Color::hex(std::string_view text) { return Color(colorFromHex(text)); }

Color Color::fromQColor(const QColor& color)
{
    // Brings a colour held as HSV or CMYK to RGB before its components are taken.
    const QColor rgb = color.toRgb();
    return Color(RgbaColor{static_cast<double>(rgb.redF()), static_cast<double>(rgb.greenF()),
                           static_cast<double>(rgb.blueF()), static_cast<double>(rgb.alphaF())});
}

std::string Color::hexString() const { return corvane::hexString(rgba); }

DecodeStatus decodeValue(const Json& json, Color& value)
{
    // Must come first, since get_ref throws on a value that is no string.
    if (!json.is_string()) return std::unexpected(typeMismatch("a string", json));
    value = Color::hex(json.get_ref<const std::string&>());
    return {};
}

Encoded encodeValue(const Color& value) { return Json(value.hexString()); }

} // namespace corvane
