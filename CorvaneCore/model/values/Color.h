#pragma once

#include "CorvaneCore/model/coding/ValueCoding.h"
#include "platform/graphics/RgbaColor.h"

#include <QColor>

#include <string>
#include <string_view>

namespace corvane {

// A colour of the model. Its JSON form is one hex text; it has no equality of its own (compare
// the components of `rgba` where that is meant).
struct Color {
    RgbaColor rgba;

    Color(); // "#000000"
    explicit Color(RgbaColor components) : rgba(components) {}

    // Hex text as colorFromHex reads it; never fails (a text that is no colour gives grey 0.3).
    static Color hex(std::string_view text);
    // The colour of a picked QColor, converted to RGB.
    static Color fromQColor(const QColor& color);

    // Eight upper-case digits with the alpha: "#4B86B4FF".
    std::string hexString() const;
};

// Reads one text (any text; only another JSON type fails) and writes the hex text.
DecodeStatus decodeValue(const Json& json, Color& value);
Encoded encodeValue(const Color& value);

} // namespace corvane
